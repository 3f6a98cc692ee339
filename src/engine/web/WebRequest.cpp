/*
 * Performs HTTP GETs through a libcurl loaded at run time, on one worker thread, and passes each
 * outcome back in a Job shared by the request object and that thread. Sending puts the job in a
 * locked queue and wakes the worker, which moves it to its own table, drives the transfer, follows
 * redirects itself and settles the outcome in Finish. The result fields carry no lock: they are
 * written before `done` is stored with release order and read after it is loaded with acquire
 * order. Destroying a request just flags the job, which stays alive until the worker lets go of
 * it.
 */
#include "engine/web/WebRequest.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/web/UrlPolicy.h"

namespace engine {

namespace {
// libcurl, and the TLS, LDAP, SSH and other libraries it brings, are loaded with the first
// request: a run that asks nothing of the network (no promotion server set) maps none of them,
// several megabytes of a window's memory.
struct CurlApi {
    // decltype does not evaluate its operand, so each pointer gets the exact signature from curl's
    // header without making the program link against the library.
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
};

// The static initialiser runs once, even with several threads calling, and its outcome is kept: a
// failed load is not tried again in this run, and `why` still holds the reason for later callers.
const CurlApi* LoadCurl(std::string* problem) {
    static std::string why;
    static const CurlApi* api = []() -> const CurlApi* {
        // RTLD_NOW makes an unresolved dependency fail here instead of in the middle of a request.
        // The handle is never closed, because the pointers in the table are used until exit.
        void* lib = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            why = ::dlerror();
            return nullptr;
        }
        static CurlApi a;
        bool ok = true;
        auto find = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(lib, name));
            // One missing name fails the whole load, so callers get either a complete table or
            // null, never a table with holes.
            ok = ok && fn;
        };
        find(a.global_init, "curl_global_init");
        find(a.multi_init, "curl_multi_init");
        find(a.multi_wakeup, "curl_multi_wakeup");
        find(a.multi_cleanup, "curl_multi_cleanup");
        find(a.multi_add_handle, "curl_multi_add_handle");
        find(a.multi_remove_handle, "curl_multi_remove_handle");
        find(a.multi_poll, "curl_multi_poll");
        find(a.multi_perform, "curl_multi_perform");
        find(a.multi_info_read, "curl_multi_info_read");
        find(a.easy_init, "curl_easy_init");
        find(a.easy_setopt, "curl_easy_setopt");
        find(a.easy_getinfo, "curl_easy_getinfo");
        find(a.easy_cleanup, "curl_easy_cleanup");
        find(a.easy_strerror, "curl_easy_strerror");
        if (!ok) why = "libcurl.so.4 lacks a function the game calls";
        return ok ? &a : nullptr;
    }();
    if (!api && problem) *problem = "the web library does not load: " + why;
    return api;
}

// Only called once LoadCurl has succeeded (the worker starts after it).
const CurlApi& Curl() { return *LoadCurl(nullptr); }

std::atomic<size_t> g_live{0};
std::mutex g_limitsMutex;
WebLimits g_limits;
std::atomic<double> g_settle{0};
// Signals finished requests to a main thread that settles them (scripted runs).
std::mutex g_doneMutex;
std::condition_variable g_doneSignal;
}  // namespace

// Held by shared_ptr from the request, the worker's queue and the worker's table, so either side
// may let go first. The limits are a copy taken at construction; a later SetLimits does not reach
// a job that already exists.
struct WebRequest::Job {
    Job(std::string u, Kind k, WebLimits l) : url(std::move(u)), kind(k), limits(l) { ++g_live; }
    ~Job() { --g_live; }

    const std::string url;
    const Kind kind;
    const WebLimits limits;
    // The one field the request side writes once the worker has the job.
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};

    // Written by the worker before `done` turns true, read by the main thread after.
    WebResult result = WebResult::InProgress;
    long code = 0;
    std::string body;
    std::string error;
    std::shared_ptr<const Texture> texture;

    // Worker only.
    CURL* easy = nullptr;
    // The address of the present hop; `url` keeps the one asked for.
    std::string current;
    int redirects = 0;
    bool overflow = false;
    bool statusError = false;
    // Set when the worker takes the job up, not when it is queued, and not reset by a redirect, so
    // all hops share one time budget.
    std::chrono::steady_clock::time_point started;
    // curl writes into this array while the handle lives, so the handle must be cleaned up before
    // the job is freed.
    char curlError[CURL_ERROR_SIZE] = {};

    size_t Cap() const {
        return kind == Kind::Texture ? limits.maxPictureBytes : limits.maxTextBytes;
    }
};

namespace {

using Job = WebRequest::Job;

// The one network thread: a curl multi handle polled in a loop, woken when work arrives.
class Worker {
  public:
    // The first call starts the thread, and the constructor already needs the curl table. After a
    // failed load nothing comes here: SendWebRequest skips Add, and the job is marked done, so the
    // request's destructor skips Wake.
    static Worker& Get() {
        static Worker w;
        return w;
    }

    void Add(std::shared_ptr<Job> job) {
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back(std::move(job));
        }
        // Woken after the push, so the pass that follows finds the job. A wake-up sent while the
        // worker is not polling makes its next poll return at once, so it is not lost.
        Curl().multi_wakeup(multi_);
    }
    void Wake() { Curl().multi_wakeup(multi_); }

  private:
    Worker() {
        Curl().global_init(CURL_GLOBAL_DEFAULT);
        multi_ = Curl().multi_init();
        // Started last, in the body: Run uses multi_ and also members declared after thread_,
        // which are all constructed by now.
        thread_ = std::thread([this] { Run(); });
    }
    // After the join no other thread touches the table. Each easy handle leaves the multi handle
    // before its own cleanup, and the multi handle goes last. Drop is not used here because it
    // erases from the map being walked.
    ~Worker() {
        stop_ = true;
        Curl().multi_wakeup(multi_);
        thread_.join();
        for (auto& [easy, job] : active_) {
            Curl().multi_remove_handle(multi_, easy);
            Curl().easy_cleanup(easy);
        }
        active_.clear();
        Curl().multi_cleanup(multi_);
    }

    // Called by curl on the worker thread, inside multi_perform. Returning less than n makes curl
    // abort the transfer with a write error; the flags set here tell Completed the real cause.
    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* job = static_cast<Job*>(user);
        const size_t n = size * count;
        if (job->cancelled) return 0;
        long code = 0;
        Curl().easy_getinfo(job->easy, CURLINFO_RESPONSE_CODE, &code);
        if (code >= 300 && code < 400) return n;  // a redirect's body is not kept
        if (code >= 400) {
            // An error status is a protocol error whatever its body: stop reading it.
            job->statusError = true;
            return 0;
        }
        // With a cap of 1048576, a body of 1048000 bytes and a piece of 1000 would make 1049000,
        // so the piece is refused. Reaching the cap exactly is allowed.
        if (job->body.size() + n > job->Cap()) {
            job->overflow = true;
            return 0;
        }
        job->body.append(data, n);
        return n;
    }

    // Runs before the first hop and again before each redirect, on the same handle. It needs
    // `current` and `started` set, and the handle must not be attached to the multi handle.
    void Configure(Job& job) {
        CURL* e = job.easy;
        const WebLimits& l = job.limits;
        Curl().easy_setopt(e, CURLOPT_URL, job.current.c_str());
        Curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        Curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);  // followed here, each hop checked
        Curl().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        Curl().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        // Keeps curl from using signals for its timeouts, which does not work well in a program
        // with several threads.
        Curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        Curl().easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
        Curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, l.connectTimeoutMs);
        Curl().easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, l.lowSpeedBytesPerSecond);
        Curl().easy_setopt(e, CURLOPT_LOW_SPEED_TIME, l.lowSpeedSeconds);
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - job.started)
                               .count();
        // The total limit covers all hops: with 30000 ms allowed and 12000 spent, the next hop
        // gets 18000. The floor of 1 matters because curl reads 0 as no limit at all.
        Curl().easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max<long>(1, l.totalTimeoutMs - spent));
        // Ends a transfer early when the server announces too large a size; OnBody catches answers
        // that announce none. The cast is needed because setopt is variadic and reads a
        // curl_off_t.
        Curl().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.Cap()));
        Curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, &Worker::OnBody);
        Curl().easy_setopt(e, CURLOPT_WRITEDATA, &job);
        Curl().easy_setopt(e, CURLOPT_ERRORBUFFER, job.curlError);
        Curl().easy_setopt(e, CURLOPT_USERAGENT, "rallybus");
        Curl().easy_setopt(e, CURLOPT_PRIVATE, &job);
    }

    // The early exits call Finish without Drop, since the job has no table entry yet.
    void Begin(const std::shared_ptr<Job>& job) {
        job->started = std::chrono::steady_clock::now();
        job->current = job->url;
        std::string why;
        if (!UrlPolicy::MayFetch(job->current, &why)) {
            Finish(*job, WebResult::ConnectionError, why);
            return;
        }
        job->easy = Curl().easy_init();
        if (!job->easy) {
            Finish(*job, WebResult::ConnectionError, "cannot create a request");
            return;
        }
        Configure(*job);
        active_.emplace(job->easy, job);
        Curl().multi_add_handle(multi_, job->easy);
    }

    // Fields first, `done` last: once `done` is seen as true the main thread may read everything.
    // A failed request keeps no partial body.
    void Finish(Job& job, WebResult result, std::string error) {
        job.result = result;
        job.error = std::move(error);
        if (result != WebResult::Success) job.body.clear();
        job.body.shrink_to_fit();
        {
            // Holding the mutex for the store closes the gap in which a waiter has tested `done`
            // but is not yet asleep and would miss the notification.
            std::lock_guard lock(g_doneMutex);
            job.done.store(true, std::memory_order_release);
        }
        g_doneSignal.notify_all();
    }

    // The erase may free the job, and with it the error buffer curl points to, so it follows the
    // cleanup. A caller that needs the job afterwards must hold its own reference.
    void Drop(CURL* easy) {
        Curl().multi_remove_handle(multi_, easy);
        Curl().easy_cleanup(easy);
        active_.erase(easy);
    }

    // A transfer ended: follow a redirect, or settle the result.
    void Completed(CURL* easy, CURLcode code) {
        auto it = active_.find(easy);
        if (it == active_.end()) return;
        // This copy keeps the job alive through Drop, which releases the table's reference.
        std::shared_ptr<Job> job = it->second;
        // Stored before any branch, so a failed request reports its status too; it is 0 when no
        // response came.
        Curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &job->code);
        if (job->cancelled) {
            Drop(easy);
            return;
        }
        if (code != CURLE_OK) {
            WebResult kind = WebResult::ConnectionError;
            std::string why = job->curlError[0] ? job->curlError : Curl().easy_strerror(code);
            // Stops made by OnBody reach this point as plain write errors, so the flags override
            // the default kind. A 404 with a body ends here as a protocol error, while a 404 with
            // an empty body ends with CURLE_OK and is caught by the status check further down.
            if (job->statusError) {
                kind = WebResult::ProtocolError;
                why = "HTTP status " + std::to_string(job->code);
            } else if (job->overflow || code == CURLE_FILESIZE_EXCEEDED) {
                kind = WebResult::DataProcessingError;
                why = "the answer is larger than " + std::to_string(job->Cap()) + " bytes";
            }
            Drop(easy);
            job->easy = nullptr;
            Finish(*job, kind, why);
            return;
        }
        if (job->code >= 300 && job->code < 400) {
            char* location = nullptr;
            Curl().easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location);
            std::string why;
            // With maxRedirects at 5, hops are followed while the count is 0 to 4; the sixth
            // redirect fails.
            if (!location) {
                why = "HTTP status " + std::to_string(job->code) + " without a location";
            } else if (job->redirects >= job->limits.maxRedirects) {
                why = "more than " + std::to_string(job->limits.maxRedirects) + " redirects";
            } else if (!UrlPolicy::MayFetch(location, &why)) {
                why = "redirect refused: " + why;
            } else {
                ++job->redirects;
                job->current = location;
                job->body.clear();
                // A finished handle must be detached and added again to run once more. Its table
                // entry stays, since the key is the same pointer.
                Curl().multi_remove_handle(multi_, easy);
                Configure(*job);
                Curl().multi_add_handle(multi_, easy);
                return;
            }
            Drop(easy);
            job->easy = nullptr;
            Finish(*job, WebResult::ProtocolError, why);
            return;
        }
        Drop(easy);
        job->easy = nullptr;
        if (job->code < 200 || job->code >= 300) {
            Finish(*job, WebResult::ProtocolError, "HTTP status " + std::to_string(job->code));
            return;
        }
        if (job->kind == WebRequest::Kind::Texture) {
            std::string why;
            // Decoding happens on the worker, so the main thread does not pay for it. The encoded
            // bytes are then released, which leaves Text() empty for a picture.
            job->texture = Texture::Decode(job->body, &why);
            job->body.clear();
            if (!job->texture) {
                Finish(*job, WebResult::DataProcessingError, why);
                return;
            }
        }
        Finish(*job, WebResult::Success, "");
    }

    // One pass takes new jobs, drops cancelled ones, moves the transfers on, settles the finished
    // ones and then sleeps. The lock covers just the swap, so Add never waits for the network.
    void Run() {
        std::vector<std::shared_ptr<Job>> fresh;
        std::vector<CURL*> gone;
        while (!stop_) {
            {
                std::lock_guard lock(mutex_);
                fresh.swap(incoming_);
            }
            for (auto& job : fresh) {
                if (!job->cancelled) Begin(job);
            }
            // Without this the next swap would hand the old jobs back to the queue and begin them
            // twice.
            fresh.clear();
            gone.clear();
            for (auto& [easy, job] : active_) {
                if (job->cancelled) gone.push_back(easy);
            }
            // Collected first and dropped afterwards, because Drop erases from the map the loop
            // above walks.
            for (CURL* easy : gone) Drop(easy);
            int running = 0;
            Curl().multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* msg = Curl().multi_info_read(multi_, &left)) {
                // Both values are passed by copy: removing the handle inside Completed invalidates
                // the message.
                if (msg->msg == CURLMSG_DONE) Completed(msg->easy_handle, msg->data.result);
            }
            // Returns early on socket activity or a wake-up; 100 ms is the longest sleep.
            Curl().multi_poll(multi_, nullptr, 0, 100, nullptr);
        }
    }

    CURLM* multi_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::shared_ptr<Job>> incoming_;
    // Touched by the worker thread alone until the destructor has joined it, hence no lock.
    std::unordered_map<CURL*, std::shared_ptr<Job>> active_;
};

}  // namespace

const char* WebResultName(WebResult result) {
    switch (result) {
        case WebResult::InProgress:
            return "in progress";
        case WebResult::Success:
            return "success";
        case WebResult::ConnectionError:
            return "connection error";
        case WebResult::ProtocolError:
            return "protocol error";
        case WebResult::DataProcessingError:
            return "data processing error";
    }
    return "?";
}

WebRequest::WebRequest(std::string url, Kind kind)
    : job_(std::make_shared<Job>(std::move(url), kind, Limits())) {}

std::unique_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::unique_ptr<WebRequest>(new WebRequest(std::move(url), Kind::Text));
}

std::unique_ptr<WebRequest> WebRequest::GetTexture(std::string url) {
    return std::unique_ptr<WebRequest>(new WebRequest(std::move(url), Kind::Texture));
}

// An unsent or finished job needs no worker. Otherwise the flag is set before the wake-up, so the
// woken pass sees it.
WebRequest::~WebRequest() {
    if (sent_ && !job_->done.load(std::memory_order_acquire)) {
        job_->cancelled = true;
        Worker::Get().Wake();
    }
}

// A second call starts nothing and returns another wait on the same job. If the library does not
// load, the job is settled right here and the wait ends at its first check. The wait captures
// `this`, so the request must outlive it.
WaitUntil WebRequest::SendWebRequest() {
    if (!sent_) {
        sent_ = true;
        std::string problem;
        if (LoadCurl(&problem)) {
            Worker::Get().Add(job_);
        } else {
            job_->result = WebResult::ConnectionError;
            job_->error = problem;
            std::lock_guard lock(g_doneMutex);
            job_->done.store(true, std::memory_order_release);
        }
    }
    return WaitUntil{[this] { return IsDone(); }};
}

// The check behind the accessors; unlike IsDone it never blocks.
bool WebRequest::Finished() const { return job_->done.load(std::memory_order_acquire); }

bool WebRequest::IsDone() const {
    if (job_->done.load(std::memory_order_acquire)) return true;
    const double settle = g_settle.load();
    // An unsent request is not waited for, as nothing would signal it.
    if (settle <= 0 || !sent_) return false;
    std::unique_lock lock(g_doneMutex);
    // The signal is shared by all requests, so the predicate sorts out wake-ups meant for another.
    // With a settle time of 2, an answer after 0.3 s returns true then; without one the call
    // returns false after 2 s, and the next call waits again.
    g_doneSignal.wait_for(lock, std::chrono::duration<double>(settle),
                          [this] { return job_->done.load(std::memory_order_acquire); });
    return job_->done.load(std::memory_order_acquire);
}
WebResult WebRequest::Result() const { return Finished() ? job_->result : WebResult::InProgress; }
long WebRequest::ResponseCode() const { return Finished() ? job_->code : 0; }
// The reference points into the job, so it is valid as long as this request lives.
const std::string& WebRequest::Text() const {
    static const std::string empty;
    return Finished() ? job_->body : empty;
}
std::shared_ptr<const Texture> WebRequest::GetTexture() const {
    return Finished() ? job_->texture : nullptr;
}
const std::string& WebRequest::Error() const {
    static const std::string empty;
    return Finished() ? job_->error : empty;
}
const std::string& WebRequest::Url() const { return job_->url; }

void WebRequest::SetLimits(const WebLimits& limits) {
    std::lock_guard lock(g_limitsMutex);
    g_limits = limits;
}
WebLimits WebRequest::Limits() {
    std::lock_guard lock(g_limitsMutex);
    return g_limits;
}
size_t WebRequest::LiveCount() { return g_live.load(); }
void WebRequest::SetSettleSeconds(double seconds) { g_settle = seconds; }

}  // namespace engine
