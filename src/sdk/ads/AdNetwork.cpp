/*
 * Plays the part of an ad network in memory: it decides whether a load is filled, delivers the
 * answer after a delay, and runs one full-screen ad at a time from show to close. One mutex guards
 * the shared state; callers' functions are copied or moved out under it and run after it is
 * released, so they may call back in. Timers run on a clock that Pump advances, while load and
 * start-up answers can instead go to a worker thread on wall-clock time. With main-thread events
 * on, the worker's answers queue until Pump drains them.
 */
#include "sdk/ads/AdNetwork.h"

#include <algorithm>

#include "sdk/ads/AdNetworkPump.h"
#include "sdk/ads/AdScreenOverlay.h"
#include "sdk/ads/FullScreenAd.h"

namespace sdk {

namespace {

// Timers due within this of the clock fire now, so a length summed from frame steps is not a frame
// late.
constexpr double kClockSlack = 1e-9;

// splitmix64: a small, portable stream, so a seeded chance fills alike on every machine.
double NextUnit(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    // Keeps the top 53 bits, as many as a double holds exactly, and scales them into 0 up to but
    // not including 1. A chance of 0 therefore never fills and a chance of 1 always does.
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

}  // namespace

AdNetwork& AdNetwork::Instance() {
    static AdNetwork network;
    return network;
}

AdNetwork::AdNetwork()
    : mainThread_(std::this_thread::get_id()),
      rng_(behaviour_.seed),
      overlay_(std::make_unique<AdScreenOverlay>(*this)) {
    engine::ScreenOverlay::Register(overlay_.get());
}

// A std::thread destroyed while still joinable ends the program, so the worker is stopped first.
AdNetwork::~AdNetwork() { StopWorker(); }

// Puts the settings and the running state back to their defaults. The worker is stopped before the
// lists are emptied, and the swapped-out closures die at the end of the function, when the lock is
// free again.
void AdNetwork::Reset() {
    StopWorker();
    // Pending closures hold callers' callbacks: let them go outside the lock.
    std::vector<Timer> timers;
    std::vector<std::function<void()>> queued;
    std::vector<Job> jobs;
    {
        std::lock_guard lock(mutex_);
        timers.swap(timers_);
        queued.swap(queued_);
        jobs.swap(jobs_);
        // The thread that resets the network counts as the main thread from here on.
        mainThread_ = std::this_thread::get_id();
        first_ = {};
        second_ = {};
        configuration_ = {};
        mainThreadEvents_ = false;
        initialized_ = false;
        behaviour_ = {};
        refusedSoFar_ = {};
        // Must follow the reset of behaviour_, whose default seed it takes.
        rng_ = behaviour_.seed;
        online_ = nullptr;
        screenWidth_ = 1280;
        screenHeight_ = 720;
        now_ = 0;
        showing_.reset();
        banners_.clear();
    }
}

void AdNetwork::SetFirstNetworkUserConsent(bool value) {
    std::lock_guard lock(mutex_);
    first_.userConsent = value;
}

void AdNetwork::SetFirstNetworkDoNotSell(bool value) {
    std::lock_guard lock(mutex_);
    first_.doNotSell = value;
}

void AdNetwork::SetFirstNetworkAgeRestrictedUser(bool value) {
    std::lock_guard lock(mutex_);
    first_.ageRestrictedUser = value;
}

void AdNetwork::SetSecondNetworkCcpaStatus(bool value) {
    std::lock_guard lock(mutex_);
    second_.ccpaStatus = value;
}

void AdNetwork::SetSecondNetworkGdprStatus(bool value, std::string consentMessageVersion) {
    std::lock_guard lock(mutex_);
    second_.gdprStatus = value;
    second_.gdprConsentMessageVersion = std::move(consentMessageVersion);
}

FirstNetworkConsent AdNetwork::FirstNetwork() const {
    std::lock_guard lock(mutex_);
    return first_;
}

SecondNetworkConsent AdNetwork::SecondNetwork() const {
    std::lock_guard lock(mutex_);
    return second_;
}

void AdNetwork::SetRequestConfiguration(const RequestConfiguration& configuration) {
    std::lock_guard lock(mutex_);
    configuration_ = configuration;
}

RequestConfiguration AdNetwork::GetRequestConfiguration() const {
    std::lock_guard lock(mutex_);
    return configuration_;
}

void AdNetwork::SetRaiseEventsOnMainThread(bool value) {
    AdNetworkPump::Attach();
    std::lock_guard lock(mutex_);
    // Turning this off does not release events already queued; they still wait for the next Pump.
    mainThreadEvents_ = value;
}

bool AdNetwork::RaisesEventsOnMainThread() const {
    std::lock_guard lock(mutex_);
    return mainThreadEvents_;
}

void AdNetwork::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    AdNetworkPump::Attach();
    std::lock_guard lock(mutex_);
    // The flag is set before onComplete runs, so the callback already sees IsInitialized() return
    // true. The inner lock is closed again first, which lets the callback use the network.
    AnswerLocked(behaviour_.initLatency, [this, onComplete = std::move(onComplete)] {
        {
            std::lock_guard inner(mutex_);
            initialized_ = true;
        }
        if (onComplete) onComplete(InitializationStatus{true});
    });
}

bool AdNetwork::IsInitialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

// Restarts the refusal counts and the random stream along with the settings. Answers already
// scheduled keep the delay they were given.
void AdNetwork::SetBehaviour(const AdBehaviour& behaviour) {
    std::lock_guard lock(mutex_);
    behaviour_ = behaviour;
    refusedSoFar_ = {};
    rng_ = behaviour.seed;
}

AdBehaviour AdNetwork::Behaviour() const {
    std::lock_guard lock(mutex_);
    return behaviour_;
}

bool AdNetwork::ApplySetting(const std::vector<std::string>& words, std::string& error) {
    std::lock_guard lock(mutex_);
    AdBehaviour next = behaviour_;
    // Success also guarantees the words read below: an empty list is refused, and a fill setting
    // has at least three words.
    if (!next.Apply(words, error)) return false;
    // Setting a kind's fill starts its "fail N" count afresh, even when the rule is unchanged.
    if (words[0] == "fill")
        for (int k = 0; k < kAdKindCount; ++k)
            if (words[1] == "all" || ParseAdKind(words[1]) == static_cast<AdKind>(k))
                refusedSoFar_[k] = 0;
    // Only a new seed restarts the stream; changing the latency, say, leaves the sequence of
    // chances where it was.
    if (words[0] == "seed") rng_ = next.seed;
    behaviour_ = next;
    return true;
}

void AdNetwork::SetConnectivity(std::function<bool()> online) {
    std::lock_guard lock(mutex_);
    online_ = std::move(online);
}

void AdNetwork::SetScreen(int width, int height) {
    std::lock_guard lock(mutex_);
    // Sizes are held at 1 or more, so readers never get a zero or negative screen.
    screenWidth_ = std::max(1, width);
    screenHeight_ = std::max(1, height);
}

int AdNetwork::ScreenWidth() const {
    std::lock_guard lock(mutex_);
    return screenWidth_;
}

int AdNetwork::ScreenHeight() const {
    std::lock_guard lock(mutex_);
    return screenHeight_;
}

// Advances the clock, fires the due timers, then runs the events queued for the main thread. A
// delta of 0 or less leaves the clock alone but still fires what is due.
void AdNetwork::Pump(double realDelta) {
    std::uint64_t cutoff = 0;
    {
        std::lock_guard lock(mutex_);
        if (realDelta > 0) now_ += realDelta;
        // seq_ is the number the next timer will get, so smaller ones existed before this pump.
        // Without the limit, a callback that keeps asking again at zero latency would hold the
        // loop forever.
        cutoff = seq_;  // timers added while pumping wait for the next pump
    }
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard lock(mutex_);
            // Picks the earliest due timer, the older one on a tie. The search starts afresh each
            // round because the function just run may have added or cleared timers.
            auto due = timers_.end();
            for (auto it = timers_.begin(); it != timers_.end(); ++it)
                if (it->seq < cutoff && it->due <= now_ + kClockSlack &&
                    (due == timers_.end() || it->due < due->due ||
                     (it->due == due->due && it->seq < due->seq)))
                    due = it;
            if (due == timers_.end()) break;
            // Taken out of the list before it is called, so it fires once even if it pumps or
            // resets the network.
            fn = std::move(due->fn);
            timers_.erase(due);
        }
        fn();
    }
    std::vector<std::function<void()>> events;
    {
        std::lock_guard lock(mutex_);
        // Events queued while this batch runs go into the emptied list and wait for the next pump.
        events.swap(queued_);
    }
    for (auto& e : events) e();
}

double AdNetwork::Now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

bool AdNetwork::CloseShowingAd() {
    std::shared_ptr<FullScreenAd> ad;
    std::uint64_t token = 0;
    bool full = false;
    {
        std::lock_guard lock(mutex_);
        ad = showing_.lock();
        if (!ad || ad->state_ != FullScreenAd::State::Showing) return false;
        token = ad->showToken_;
        // Closing counts as watched once the full length has passed. For an ad of 5 seconds
        // started at 10, closing at 12 gives no reward and closing at 15 does.
        full = now_ - showStarted_ + kClockSlack >= showLength_;
    }
    // The ad's own timer may finish it after the lock is released; the token and state check in
    // FinishShow then makes this call do nothing.
    FinishShow(ad, token, full);
    return true;
}

void AdNetwork::SetScreenObserver(std::function<void(AdKind, ScreenEvent)> observer) {
    std::lock_guard lock(mutex_);
    screenObserver_ = std::move(observer);
}

std::optional<AdNetwork::ShowingAd> AdNetwork::Showing() const {
    std::lock_guard lock(mutex_);
    const std::shared_ptr<FullScreenAd> ad = showing_.lock();
    if (!ad || ad->state_ != FullScreenAd::State::Showing) return std::nullopt;
    // The time left counts towards the full length, even when the viewer is set to close at half.
    // It is held at 0 because the clock may pass the end before the timer has fired.
    return ShowingAd{ad->kind_, ad->unitId_, showLength_,
                     std::max(0.0, showStarted_ + showLength_ - now_)};
}

std::vector<BannerView::State> AdNetwork::Banners() const {
    std::lock_guard lock(mutex_);
    std::vector<BannerView::State> out;
    for (const auto& weak : banners_)
        if (const auto banner = weak.lock(); banner && !banner->destroyed) out.push_back(*banner);
    return out;
}

std::size_t AdNetwork::QueuedEvents() const {
    std::lock_guard lock(mutex_);
    return queued_.size();
}

// raising_ covers a job that has left the list but is still running. Idle does not mean delivered:
// with main-thread events on, the answer may still sit in queued_.
bool AdNetwork::WorkerIdle() const {
    std::lock_guard lock(mutex_);
    return jobs_.empty() && raising_ == 0;
}

bool AdNetwork::WaitWorkerIdle(double seconds) const {
    std::unique_lock lock(mutex_);
    // Returns the condition's value, so false means the time ran out with work still pending.
    return workerIdle_.wait_for(lock, std::chrono::duration<double>(seconds),
                                [this] { return jobs_.empty() && raising_ == 0; });
}

std::thread::id AdNetwork::MainThread() const {
    std::lock_guard lock(mutex_);
    return mainThread_;
}

// The outcome is settled at the time of the request and only its delivery is delayed, so a later
// change of connectivity or fill rule does not alter it.
void AdNetwork::RequestLoad(const std::shared_ptr<FullScreenAd>& ad,
                            std::function<void(std::optional<AdError>)> answer) {
    AdNetworkPump::Attach();
    std::function<bool()> online;
    {
        std::lock_guard lock(mutex_);
        online = online_;
    }
    const bool reachable = !online || online();  // asked outside the lock: it is the caller's code
    std::lock_guard lock(mutex_);
    std::optional<AdError> error;
    // An empty id or a missing network is answered before the fill rule is consulted, so such a
    // request uses up neither a refusal of "fail N" nor a random draw.
    if (ad->unitId_.empty())
        error = AdError{AdError::InvalidRequest, "no ad unit id"};
    else if (!reachable)
        error = AdError{AdError::NoNetwork, "no network"};
    else
        DecideFillLocked(ad->kind_, error);
    // Marked at once, before the answer arrives; Show ignores an ad in this state.
    if (error) ad->state_ = FullScreenAd::State::Destroyed;
    AnswerLocked(behaviour_.latency, [answer = std::move(answer), error] {
        if (answer) answer(error);
    });
}

// Call with the mutex held: it moves the refusal counts and the random stream. The error is
// written only when the request is refused.
bool AdNetwork::DecideFillLocked(AdKind kind, std::optional<AdError>& error) {
    const FillRule& rule = behaviour_.Fill(kind);
    bool fill = true;
    switch (rule.mode) {
        case FillRule::Mode::Always:
            fill = true;
            break;
        case FillRule::Mode::Never:
            fill = false;
            break;
        case FillRule::Mode::FailThenFill:
            // With failures at 2, counts 0 and 1 are refused and raise the count; at 2 the request
            // fills, and so do later ones until the count is reset.
            fill = refusedSoFar_[static_cast<int>(kind)] >= rule.failures;
            if (!fill) ++refusedSoFar_[static_cast<int>(kind)];
            break;
        case FillRule::Mode::Chance:
            fill = NextUnit(rng_) < rule.chance;
            break;
    }
    if (!fill) error = AdError{AdError::NoFill, "no fill"};
    return fill;
}

void AdNetwork::AddTimerLocked(double delay, std::function<void()> fn) {
    // A negative delay becomes due now. The number taken from seq_ keeps timers with the same due
    // time in the order they were added.
    timers_.push_back(Timer{now_ + std::max(0.0, delay), seq_++, std::move(fn)});
}

// Call with the mutex held. Loads and start-up pass through here; shows and banner loads add
// timers directly, so they follow Pump's clock under either delivery.
void AdNetwork::AnswerLocked(double delay, std::function<void()> fn) {
    if (behaviour_.delivery == AdBehaviour::Delivery::Timer) {
        AddTimerLocked(delay, std::move(fn));
        return;
    }
    const auto wait = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(std::max(0.0, delay)));
    jobs_.push_back(Job{std::chrono::steady_clock::now() + wait, seq_++, std::move(fn)});
    // The thread is started by the first job that needs it; after that the wake-up makes it look
    // again, in case the new job is due sooner than the one it waits for.
    if (!worker_.joinable()) worker_ = std::thread([this] { WorkerLoop(); });
    workerWake_.notify_one();
}

void AdNetwork::Raise(std::function<void()> fn) {
    {
        std::lock_guard lock(mutex_);
        if (mainThreadEvents_ && std::this_thread::get_id() != mainThread_) {
            queued_.push_back(std::move(fn));
            return;
        }
    }
    // Runs on the calling thread with the lock released, so the function may lock again.
    fn();
}

// Holds the lock except while waiting or raising an answer. Each wake-up returns to the top of the
// loop, so a false wake or a newly added earlier job is handled by choosing again.
void AdNetwork::WorkerLoop() {
    std::unique_lock lock(mutex_);
    while (!workerStop_) {
        if (jobs_.empty()) {
            workerWake_.wait(lock);
            continue;
        }
        auto next = std::min_element(jobs_.begin(), jobs_.end(), [](const Job& a, const Job& b) {
            return a.due < b.due || (a.due == b.due && a.seq < b.seq);
        });
        if (next->due > std::chrono::steady_clock::now()) {
            const auto due = next->due;  // the list may grow while we wait
            workerWake_.wait_until(lock, due);
            continue;
        }
        std::function<void()> fn = std::move(next->fn);
        jobs_.erase(next);
        // Counted before the lock is released; otherwise the emptied list would look idle while
        // the answer is still being delivered.
        ++raising_;
        lock.unlock();
        Raise(std::move(fn));
        fn = nullptr;
        lock.lock();
        --raising_;
        if (jobs_.empty() && raising_ == 0) workerIdle_.notify_all();
    }
}

// Call without the lock: the worker needs it to see the stop flag, so joining while holding it
// would never end. Jobs not yet started stay in the list unrun.
void AdNetwork::StopWorker() {
    {
        std::lock_guard lock(mutex_);
        workerStop_ = true;
    }
    workerWake_.notify_all();
    if (worker_.joinable()) {
        if (worker_.get_id() == std::this_thread::get_id())
            worker_.detach();  // a callback on the worker reset the network
        else
            worker_.join();
    }
    std::lock_guard lock(mutex_);
    workerStop_ = false;
}

void AdNetwork::Show(const std::shared_ptr<FullScreenAd>& ad,
                     std::function<void(const Reward&)> onReward) {
    AdNetworkPump::Attach();
    std::unique_lock lock(mutex_);
    using State = FullScreenAd::State;
    if (ad->state_ == State::Destroyed) return;
    std::optional<AdError> failure;
    const std::shared_ptr<FullScreenAd> current = showing_.lock();
    // Covers an ad that is on screen now as well as one already spent.
    if (ad->state_ != State::Ready) {
        failure = AdError{AdError::NotReady, "the ad was shown already"};
    } else if (current && current->state_ == State::Showing) {
        // The state is left at Ready here, so the same ad can be shown later, whereas the
        // simulated failure below spends it.
        failure = AdError{AdError::AnotherAdShowing, "another ad is on screen"};
    } else if (behaviour_.showFails) {
        failure = AdError{AdError::ShowFailed, "the ad failed to show"};
        ad->state_ = State::Spent;
    }
    const std::weak_ptr<FullScreenAd> weak = ad;
    if (failure) {
        // A timer with no delay reports the failure from the next Pump, not from inside the
        // caller's Show. It holds the ad weakly, so nothing is reported once the ad is gone.
        AddTimerLocked(0, [this, weak, error = *failure] {
            if (const auto a = weak.lock()) FailShow(a, error);
        });
        return;
    }
    ad->state_ = State::Showing;
    const std::uint64_t token = ++ad->showToken_;
    ad->onReward_ = std::move(onReward);
    showing_ = ad;
    showStarted_ = now_;
    showLength_ = behaviour_.length;
    const bool watches = behaviour_.viewerWatches;
    // With a length of 5, a viewer who watches ends the ad after 5 seconds with the reward, and
    // one who closes ends it after 2.5 without.
    AddTimerLocked(watches ? showLength_ : showLength_ / 2, [this, weak, token, watches] {
        if (const auto a = weak.lock()) FinishShow(a, token, watches);
    });
    const auto observer = screenObserver_;
    lock.unlock();
    if (observer) observer(ad->kind_, ScreenEvent::Shown);
}

void AdNetwork::FinishShow(const std::shared_ptr<FullScreenAd>& ad, std::uint64_t token,
                           bool rewarded) {
    std::function<void(const Reward&)> onReward;
    std::function<void(AdKind, ScreenEvent)> observer;
    {
        std::lock_guard lock(mutex_);
        // The timer and CloseShowingAd can both arrive here for one show; the first changes the
        // state and the second returns.
        if (ad->state_ != FullScreenAd::State::Showing || ad->showToken_ != token) return;
        ad->state_ = FullScreenAd::State::Spent;
        if (showing_.lock() == ad) showing_.reset();
        // Moved out of the ad, so the reward callback can be called only once.
        onReward.swap(ad->onReward_);
        observer = screenObserver_;
    }
    if (observer) observer(ad->kind_, rewarded ? ScreenEvent::Watched : ScreenEvent::ClosedEarly);
    if (rewarded && onReward) onReward(Reward{"coins", 1});
    std::vector<std::function<void()>> handlers;
    {
        std::lock_guard lock(mutex_);
        if (ad->state_ == FullScreenAd::State::Destroyed)  // the reward callback may have let it go
            return;
        // Copied after the reward callback, so handlers it added are included, and a handler may
        // change the ad's own list while this copy is being run.
        handlers = ad->closedHandlers_;
    }
    for (auto& h : handlers) h();
}

void AdNetwork::FailShow(const std::shared_ptr<FullScreenAd>& ad, AdError error) {
    std::vector<std::function<void(const AdError&)>> handlers;
    {
        std::lock_guard lock(mutex_);
        // The ad may have been destroyed between Show and this timer; its handlers are then not
        // called.
        if (ad->state_ == FullScreenAd::State::Destroyed) return;
        handlers = ad->failedHandlers_;
    }
    for (auto& h : handlers) h(error);
}

// The callbacks are swapped into locals declared outside the locked block, so they are released
// after the mutex. A show timer still pending finds the state changed and does nothing.
void AdNetwork::DestroyAd(FullScreenAd& ad) {
    std::vector<std::function<void()>> closed;
    std::vector<std::function<void(const AdError&)>> failed;
    std::function<void(const Reward&)> reward;
    {
        std::lock_guard lock(mutex_);
        ad.state_ = FullScreenAd::State::Destroyed;
        closed.swap(ad.closedHandlers_);
        failed.swap(ad.failedHandlers_);
        reward.swap(ad.onReward_);
        if (showing_.lock().get() == &ad) showing_.reset();
    }
}

void AdNetwork::RegisterBanner(const std::shared_ptr<BannerView::State>& banner) {
    std::lock_guard lock(mutex_);
    // Clearing dead entries at each registration keeps the list from growing as banners come and
    // go.
    std::erase_if(banners_, [](const auto& w) { return w.expired(); });
    banners_.push_back(banner);
}

void AdNetwork::RequestBannerLoad(const std::shared_ptr<BannerView::State>& banner) {
    AdNetworkPump::Attach();
    std::function<bool()> online;
    {
        std::lock_guard lock(mutex_);
        online = online_;
    }
    const bool reachable = !online || online();
    std::lock_guard lock(mutex_);
    if (banner->destroyed) return;
    ++banner->loadRequests;
    // Each request outdates the one before: if a second load raises the token to 2, the answer
    // carrying 1 is ignored when it comes.
    const std::uint64_t token = ++banner->loadToken;
    std::optional<AdError> error;
    // The fill rule is asked last, so an empty id or a missing network costs no refusal or draw.
    const bool filled =
        !banner->unitId.empty() && reachable && DecideFillLocked(AdKind::Banner, error);
    const std::weak_ptr<BannerView::State> weak = banner;
    AddTimerLocked(behaviour_.latency, [this, weak, token, filled] {
        std::lock_guard inner(mutex_);
        if (const auto b = weak.lock(); b && !b->destroyed && b->loadToken == token)
            b->hasAd = filled;
    });
}

}  // namespace sdk
