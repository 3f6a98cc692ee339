// The worker-thread path: events raised off the main thread, with and without main-thread delivery.
// Named *Threads* so the thread-sanitizer run picks these up.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/RewardedAd.h"

using namespace sdk;

namespace {

class AdNetworkThreads : public ::testing::Test {
  protected:
    AdNetwork& net = AdNetwork::Instance();
    void SetUp() override {
        net.Reset();
        std::string error;
        ASSERT_TRUE(net.ApplySetting({"delivery", "worker"}, error)) << error;
        ASSERT_TRUE(net.ApplySetting({"latency", "0.01"}, error)) << error;
        ASSERT_TRUE(net.ApplySetting({"init-latency", "0.01"}, error)) << error;
    }
    void TearDown() override { net.Reset(); }

    // Every answer due on the worker has been raised (or queued for the main thread).
    bool WorkerDone() { return net.WaitWorkerIdle(10); }
};

TEST_F(AdNetworkThreads, BeforeTheSwitchEventsArriveOnTheRaisingThread) {
    std::atomic<bool> answered{false};
    std::atomic<bool> onMain{true};
    RewardedAd::Load("r", AdRequest{}, [&](std::shared_ptr<RewardedAd> ad, std::optional<AdError>) {
        onMain = std::this_thread::get_id() == net.MainThread();
        EXPECT_TRUE(ad);
        answered = true;
    });
    ASSERT_TRUE(WorkerDone());
    ASSERT_TRUE(answered.load()) << "delivered without any pump";
    EXPECT_FALSE(onMain.load());
}

TEST_F(AdNetworkThreads, AfterTheSwitchEventsWaitForThePumpOnTheMainThread) {
    net.SetRaiseEventsOnMainThread(true);
    bool answered = false;
    bool initialised = false;
    std::thread::id loadThread, initThread;
    net.Initialize([&](const InitializationStatus&) {
        initialised = true;
        initThread = std::this_thread::get_id();
    });
    RewardedAd::Load("r", AdRequest{}, [&](std::shared_ptr<RewardedAd>, std::optional<AdError>) {
        answered = true;
        loadThread = std::this_thread::get_id();
    });
    // Without a pump both answers stay queued, however long we wait.
    ASSERT_TRUE(WorkerDone());
    ASSERT_EQ(net.QueuedEvents(), 2u);
    EXPECT_FALSE(answered);
    EXPECT_FALSE(initialised);
    net.Pump(1.0 / 60);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(initialised);
    EXPECT_EQ(loadThread, std::this_thread::get_id());
    EXPECT_EQ(initThread, std::this_thread::get_id());
    EXPECT_EQ(net.QueuedEvents(), 0u);
}

TEST_F(AdNetworkThreads, ACallbackOnTheWorkerMayCallTheNetworkAgain) {
    // A retry from inside an answer, on the worker: the network must not deadlock or race.
    std::atomic<int> answers{0};
    std::function<void()> load = [&] {
        RewardedAd::Load("r", AdRequest{},
                         [&](std::shared_ptr<RewardedAd>, std::optional<AdError>) {
                             if (++answers < 5) load();
                         });
    };
    load();
    ASSERT_TRUE(WorkerDone());
    EXPECT_EQ(answers.load(), 5);
}

TEST_F(AdNetworkThreads, ResetDropsPendingWorkerAnswers) {
    std::string error;
    ASSERT_TRUE(net.ApplySetting({"latency", "5"}, error));
    std::atomic<bool> answered{false};
    RewardedAd::Load("r", AdRequest{},
                     [&](std::shared_ptr<RewardedAd>, std::optional<AdError>) { answered = true; });
    net.Reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(answered.load());
}

}  // namespace
