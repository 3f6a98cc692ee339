// Web requests: a GET of text or of a picture, run on one network worker thread and awaited by
// timed sequences. HTTPS with certificate checks; plain http only to loopback; redirects
// followed only to allowed addresses and at most kMaxRedirects times; time limits; and a cap on
// the bytes read, counted as they arrive. Destroying a request cancels it: the worker drops it
// and nothing is called back.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/render/Texture.h"
#include "engine/time/Sequence.h"

namespace engine {

enum class WebResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };
const char* WebResultName(WebResult result);

struct WebLimits {
    long connectTimeoutMs = 10000;
    long lowSpeedBytesPerSecond = 100;  // slower than this for lowSpeedSeconds ends the request
    long lowSpeedSeconds = 10;
    long totalTimeoutMs = 30000;
    size_t maxTextBytes = size_t(1) << 20;
    size_t maxPictureBytes = size_t(8) << 20;
    int maxRedirects = 5;
};

class WebRequest {
  public:
    enum class Kind { Text, Texture };

    static std::unique_ptr<WebRequest> Get(std::string url);
    static std::unique_ptr<WebRequest> GetTexture(std::string url);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Starts the request (once); the returned wait ends when it is done.
    WaitUntil SendWebRequest();
    bool IsDone() const;
    // InProgress until done.
    WebResult Result() const;
    long ResponseCode() const;
    // The body of a text request.
    const std::string& Text() const;
    // The decoded picture of a successful texture request.
    std::shared_ptr<const Texture> GetTexture() const;
    // What went wrong, for the log; empty on success.
    const std::string& Error() const;
    const std::string& Url() const;

    // The limits of requests created from now on (tests shorten them).
    static void SetLimits(const WebLimits& limits);
    static WebLimits Limits();
    // Requests the worker still holds memory for, cancelled ones included.
    static size_t LiveCount();
    // Scripted runs: the first look at an unfinished request waits up to this many real seconds
    // for its answer, so a run on a fixed frame step sees it on the same frame every time.
    // 0 (the default) never waits.
    static void SetSettleSeconds(double seconds);

    struct Job;

  private:
    WebRequest(std::string url, Kind kind);
    bool Finished() const;
    std::shared_ptr<Job> job_;
    bool sent_ = false;
};

}  // namespace engine
