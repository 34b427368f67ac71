// Writes the lookup tests' fixture pages: morvale_make_pages <pages folder>.
// Every page of the table in fixture_pages.cpp is written, and any other .html
// file in the folder is removed, so the folder holds exactly the table. Run it
// (cmake --build <build> --target write_fixture_pages) after changing a page
// definition or the table, and commit what it writes.

#include "support/fixture_pages.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: morvale_make_pages <pages folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    try {
        std::set<std::string> written;
        for (const morvale::testing::FixturePage& page : morvale::testing::fixturePages()) {
            std::ofstream out(folder / page.file, std::ios::binary | std::ios::trunc);
            out << page.bytes;
            if (!out.flush()) {
                std::fprintf(stderr, "morvale_make_pages: cannot write %s\n", (folder / page.file).c_str());
                return 1;
            }
            written.insert(page.file);
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() == ".html" && written.count(name) == 0) {
                std::filesystem::remove(entry.path());
                std::printf("removed %s\n", name.c_str());
            }
        }
        std::printf("wrote %zu pages into %s\n", written.size(), folder.c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "morvale_make_pages: %s\n", error.what());
        return 1;
    }
    return 0;
}
