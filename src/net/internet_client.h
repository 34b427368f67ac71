#pragma once
// The process-wide HTTP client: one handle of the platform's HTTP library (a
// libcurl easy handle, a WinINet InternetOpen handle) that carries the settings
// every fetch shares. Made lazily by the first fetch, kept until the process
// services are released; nothing of one exchange outlives that exchange.

namespace morvale {

/// The client of the process. Only the window's thread uses it; it is not locked.
class InternetClient {
public:
    /// The library's client handle (CURL* or HINTERNET, both pointers to void).
    using Handle = void*;
    /// Makes a configured client handle, or nullptr when it cannot be made.
    using Factory = Handle (*)();

    /// The one client of this process.
    static InternetClient& process();

    /// The client handle, created now when absent. nullptr when creation fails;
    /// the client then stays absent and the next call tries again. A new handle
    /// registers its release with the process services.
    Handle handle();

    /// True while a client handle is open.
    bool isOpen() const { return m_handle != nullptr; }

    /// How many client handles this process has created; fetches share one, so this
    /// grows only after a failed creation was retried or the client was released.
    unsigned creationCount() const { return m_creations; }

    /// Closes the client handle if one is open.
    void release();

    /// Replaces how the client handle is made, so tests can make creation fail;
    /// nullptr restores the real one. Takes effect at the next creation.
    void setFactory(Factory factory);

private:
    InternetClient() = default;

    Handle m_handle = nullptr;
    unsigned m_creations = 0;
    Factory m_factory = nullptr;
};

/// Makes a client handle with the settings every fetch shares (the user agent
/// above all); nullptr when it cannot be made. Each platform's means has its own.
InternetClient::Handle createClientHandle();

/// Closes a handle that createClientHandle made.
void closeClientHandle(InternetClient::Handle handle);

/// Closes the process's client handle; the service release registered for it.
void releaseInternetClient();

} // namespace morvale
