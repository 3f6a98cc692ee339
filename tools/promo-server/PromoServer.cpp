/*
 * Serves files over HTTP on the loopback address, from memory or from a folder, and lets rules
 * bend the answers into errors, redirects, slow or unending bodies. Start binds the port and runs
 * the accept loop on its own thread, which leads each GET request to Handle. Rules, in-memory
 * files and hit counts are shared with the caller's thread under one mutex. Stop ends running
 * transfers through a flag before it joins the thread.
 */
#include "promo-server/PromoServer.h"

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace promo {

namespace {

// The match is case-sensitive, and the XML type also decides whether Handle fills in the base
// address.
std::string ContentType(const std::string& path) {
    auto ends = [&](const char* s) {
        const std::string x(s);
        return path.size() >= x.size() && path.compare(path.size() - x.size(), x.size(), x) == 0;
    };
    if (ends(".xml")) return "application/xml";
    if (ends(".png")) return "image/png";
    if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
    return "application/octet-stream";
}

// A request path as a relative path inside the folder; empty when it would leave it.
std::filesystem::path Inside(const std::string& path) {
    // Dropping the leading slash matters, because joining an absolute path to the root would
    // replace the root. Normalising folds inner dots first: "/a/../b.xml" becomes "b.xml", while
    // "/../x" keeps its leading ".." and is refused.
    std::filesystem::path rel = std::filesystem::path(path).relative_path().lexically_normal();
    if (rel.empty() || *rel.begin() == "..") return {};
    return rel;
}

}  // namespace

PromoServer::PromoServer(std::filesystem::path root) : root_(std::move(root)) {}

PromoServer::~PromoServer() { Stop(); }

bool PromoServer::Start(int port, std::string* problem) {
    server_ = std::make_unique<httplib::Server>();
    // One request per connection: stopping then never waits for an idle client.
    server_->set_keep_alive_max_count(1);
    server_->Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        Handle(req.path, &res);
    });
    if (port == 0) {
        // Port 0 lets the system pick a free port, which BaseUrl then reports.
        port_ = server_->bind_to_any_port("127.0.0.1");
    } else {
        port_ = server_->bind_to_port("127.0.0.1", port) ? port : -1;
    }
    if (port_ <= 0) {
        if (problem) *problem = "cannot listen on 127.0.0.1:" + std::to_string(port);
        server_.reset();
        return false;
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // A stop before the loop runs would be lost and the loop would never end.
    for (int i = 0; i < 5000 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void PromoServer::Stop() {
    // Set before the join: the slow, endless and huge-length senders test this flag on each call,
    // and the join would otherwise wait for them.
    stopping_ = true;
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

std::string PromoServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

void PromoServer::AddRule(ServeRule rule) {
    std::lock_guard lock(mutex_);
    rules_.push_back(std::move(rule));
}

void PromoServer::ClearRules() {
    std::lock_guard lock(mutex_);
    rules_.clear();
}

void PromoServer::SetFile(const std::string& path, std::string bytes) {
    std::lock_guard lock(mutex_);
    files_[path] = std::move(bytes);
}

// Counts requests for exactly this path, including those answered with an error.
int PromoServer::Hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

void PromoServer::Handle(const std::string& path, void* response) {
    auto& res = *static_cast<httplib::Response*>(response);
    std::string body;
    bool found = false;
    ServeRule rule;
    bool ruled = false;
    {
        // The rule and body are copied out under the lock, so a slow answer never holds up AddRule
        // or SetFile.
        std::lock_guard lock(mutex_);
        ++hits_[path];
        for (const ServeRule& r : rules_) {
            // A rule matches by prefix, so "/feed" also covers "/feed.xml". Without a break the
            // last matching rule added wins.
            if (path.rfind(r.path, 0) == 0) {
                rule = r;
                ruled = true;
            }
        }
        if (auto it = files_.find(path); it != files_.end()) {
            body = it->second;
            found = true;
        }
    }
    // A file set in memory hides the one on disk under the same path.
    if (!found) {
        std::filesystem::path rel = Inside(path);
        std::ifstream in(rel.empty() ? std::filesystem::path() : root_ / rel, std::ios::binary);
        if (!rel.empty() && in) {
            std::ostringstream all;
            all << in.rdbuf();
            body = all.str();
            found = true;
        }
    }
    if (found && ContentType(path) == "application/xml") {
        const std::string base = BaseUrl();
        // A feed can name its own server this way whatever port was bound. The search resumes
        // behind the inserted address.
        for (size_t at = body.find("@BASE@"); at != std::string::npos;
             at = body.find("@BASE@", at + base.size()))
            body.replace(at, 6, base);
    }
    const std::string type = ContentType(path);
    if (!ruled) {
        if (!found) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        res.set_content(body, type);
        return;
    }
    switch (rule.mode) {
        case ServeRule::Mode::Status:
            // The body is sent as well: an error status must fail even with a good feed in it.
            res.status = static_cast<int>(rule.value);
            res.set_content(found ? body : "error", type);
            return;
        case ServeRule::Mode::Redirect:
            res.set_redirect(rule.target, 302);
            return;
        case ServeRule::Mode::Slow: {
            const long perSecond = rule.value;
            // The sender runs after Handle has returned, so it shares ownership of the bytes. A
            // missing file is replaced by one mebibyte of filler.
            auto shared = std::make_shared<std::string>(found ? body : std::string(1 << 20, 'x'));
            res.set_content_provider(
                shared->size(), type,
                [this, shared, perSecond](size_t offset, size_t, httplib::DataSink& sink) {
                    if (stopping_ || offset >= shared->size()) return false;
                    // A tenth of the rate goes out every 100 ms: 5000 bytes per second gives
                    // chunks of 500. Rates below 10 round to zero and are raised to one byte.
                    const size_t chunk = std::max<size_t>(1, static_cast<size_t>(perSecond / 10));
                    const size_t n = std::min(chunk, shared->size() - offset);
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    return sink.write(shared->data() + offset, n);
                });
            return;
        }
        case ServeRule::Mode::Endless:
            // Chunked, because no length is declared; it ends when the client goes away or the
            // server stops.
            res.set_chunked_content_provider(type, [this](size_t, httplib::DataSink& sink) {
                static const std::string block(64 * 1024, '<');
                return !stopping_ && sink.write(block.data(), block.size());
            });
            return;
        case ServeRule::Mode::HugeLength: {
            // Declares a gibibyte and sends zeros for as long as the client reads.
            const size_t declared = size_t(1) << 30;
            res.set_content_provider(
                declared, type, [this](size_t, size_t, httplib::DataSink& sink) {
                    // The block size divides the declared length evenly, so 16384 writes end
                    // exactly on it.
                    static const std::string block(64 * 1024, '\0');
                    return !stopping_ && sink.write(block.data(), block.size());
                });
            return;
        }
    }
}

}  // namespace promo
