// The simulated ad network: consent, configuration, start-up, loads, shows, banners and the
// delivery of its events. One per process, like the network it stands in for.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sdk/ads/AdBehaviour.h"
#include "sdk/ads/AdSize.h"
#include "sdk/ads/AdTypes.h"
#include "sdk/ads/BannerView.h"

namespace sdk {

class AdScreenOverlay;
class FullScreenAd;

class AdNetwork {
  public:
    static AdNetwork& Instance();
    ~AdNetwork();

    // Back to a fresh network: default behaviour, no pending answers, nothing on screen,
    // worker stopped. The calling thread becomes the main thread.
    void Reset();

    // Consent of the two mediation networks.
    void SetFirstNetworkUserConsent(bool value);
    void SetFirstNetworkDoNotSell(bool value);
    void SetFirstNetworkAgeRestrictedUser(bool value);
    void SetSecondNetworkCcpaStatus(bool value);
    void SetSecondNetworkGdprStatus(bool value, std::string consentMessageVersion);
    FirstNetworkConsent FirstNetwork() const;
    SecondNetworkConsent SecondNetwork() const;

    void SetRequestConfiguration(const RequestConfiguration& configuration);
    RequestConfiguration GetRequestConfiguration() const;

    // When on, events raised on another thread wait in a queue until Pump delivers them on the
    // main thread. When off, they are delivered on the thread that raised them.
    void SetRaiseEventsOnMainThread(bool value);
    bool RaisesEventsOnMainThread() const;

    void Initialize(std::function<void(const InitializationStatus&)> onComplete);
    bool IsInitialized() const;

    // --- the simulation ---
    void SetBehaviour(const AdBehaviour& behaviour);  // resets fill counts and reseeds
    AdBehaviour Behaviour() const;
    // One setting in word form (see AdBehaviour::Apply); a fill change restarts that kind's count.
    bool ApplySetting(const std::vector<std::string>& words, std::string& error);

    // Loads fail with a network error while this answers false. Default: always online.
    void SetConnectivity(std::function<bool()> online);
    void SetScreen(int width, int height);
    int ScreenWidth() const;
    int ScreenHeight() const;

    // Called by the frame loop between frames with its real clock: fires answers and ad ends that
    // are due, then delivers queued events. Runs on the main thread.
    void Pump(double realNow);
    double Now() const;

    // The viewer presses the close mark: the reward counts only if the ad ran its full length.
    bool CloseShowingAd();

    // What a checker hears of the full-screen ads on screen: each one that starts, and how each
    // one ends (watched to its end just before its reward callback runs, or closed early), so it
    // can see whether rewards reach the game and that no ad leaves without an end. Main thread;
    // kept by Reset.
    enum class ScreenEvent { Shown, Watched, ClosedEarly };
    void SetScreenObserver(std::function<void(AdKind, ScreenEvent)> observer);

    struct ShowingAd {
        AdKind kind = AdKind::Interstitial;
        std::string unitId;
        double length = 0;
        double remaining = 0;
    };
    std::optional<ShowingAd> Showing() const;
    std::vector<BannerView::State> Banners() const;  // live views, in creation order
    std::size_t QueuedEvents() const;
    // No answer is waiting on the worker or being raised by it: a caller that waits for this
    // between frames gets worker answers on the frame after they fall due, run after run.
    bool WorkerIdle() const;
    // Blocks until the worker is idle, for at most `seconds`; true when it is. Not from a
    // callback on the worker.
    bool WaitWorkerIdle(double seconds) const;
    std::thread::id MainThread() const;

  private:
    friend class FullScreenAd;
    friend class BannerView;
    template <class Ad, class Callback>
    friend void LoadAd(const std::string& unitId, Callback callback);

    AdNetwork();
    void RequestLoad(const std::shared_ptr<FullScreenAd>& ad,
                     std::function<void(std::optional<AdError>)> answer);
    void Show(const std::shared_ptr<FullScreenAd>& ad, std::function<void(const Reward&)> onReward);
    void DestroyAd(FullScreenAd& ad);
    void RegisterBanner(const std::shared_ptr<BannerView::State>& banner);
    void RequestBannerLoad(const std::shared_ptr<BannerView::State>& banner);

    struct Timer {
        double due;
        std::uint64_t seq;
        std::function<void()> fn;
    };
    struct Job {
        std::chrono::steady_clock::time_point due;
        std::uint64_t seq;
        std::function<void()> fn;
    };

    // Everything below is guarded by mutex_; no user callback runs while it is held.
    bool DecideFillLocked(AdKind kind, std::optional<AdError>& error);
    void AddTimerLocked(double delay, std::function<void()> fn);
    void AnswerLocked(double delay,
                      std::function<void()> fn);  // by timer or worker, per the behaviour
    void Raise(std::function<void()> fn);         // an event, from any thread
    void FinishShow(const std::shared_ptr<FullScreenAd>& ad, std::uint64_t token, bool rewarded);
    void FailShow(const std::shared_ptr<FullScreenAd>& ad, AdError error);
    void WorkerLoop();
    void StopWorker();

    mutable std::mutex mutex_;
    std::condition_variable workerWake_;
    mutable std::condition_variable workerIdle_;
    std::thread worker_;
    bool workerStop_ = false;
    int raising_ = 0;  // answers the worker took off the list and has not finished raising
    std::vector<Job> jobs_;
    std::vector<std::function<void()>> queued_;

    std::thread::id mainThread_;
    FirstNetworkConsent first_;
    SecondNetworkConsent second_;
    RequestConfiguration configuration_;
    bool mainThreadEvents_ = false;
    bool initialized_ = false;
    AdBehaviour behaviour_;
    std::array<int, kAdKindCount> refusedSoFar_{};
    std::uint64_t rng_ = 1;
    std::function<bool()> online_;
    int screenWidth_ = 1280;
    int screenHeight_ = 720;
    double now_ = 0;
    std::uint64_t seq_ = 0;
    std::vector<Timer> timers_;
    std::weak_ptr<FullScreenAd> showing_;
    double showStarted_ = 0;
    double showLength_ = 0;
    std::vector<std::weak_ptr<BannerView::State>> banners_;
    std::function<void(AdKind, ScreenEvent)> screenObserver_;
    // What a window shows of the ads; registered with the engine for as long as the network lives.
    std::unique_ptr<AdScreenOverlay> overlay_;
};

}  // namespace sdk
