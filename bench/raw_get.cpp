#include "raw_get.h"

namespace morvale::bench {
namespace {

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

} // namespace

std::string rawGet(CURL* curl, const Text& url)
{
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    if (curl_easy_perform(curl) != CURLE_OK)
        body.clear();
    return body;
}

std::string rawGet(const Text& url)
{
    CURL* curl = curl_easy_init();
    std::string body = rawGet(curl, url);
    curl_easy_cleanup(curl);
    return body;
}

} // namespace morvale::bench
