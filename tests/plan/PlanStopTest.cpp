// A fit tells of each bound it tries, and a set cancel flag stops a plan between bounds
// with neither a level nor a problem; a plan on its own thread gives what planLevel gives.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <future>
#include <vector>

#include "TestImages.h"
#include "dialog/BackgroundPlan.h"
#include "plan/LevelPlan.h"

namespace morvane {
namespace {

constexpr int kSide = 129;

HeightfieldImage roughImage() {
    std::vector<std::uint8_t> pixels(kSide * kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            pixels[y * kSide + x] = std::uint8_t(128 + 100 * std::sin(x / 7.0) * std::cos(y / 5.0));
        }
    }
    return testing::loadedImage(kSide, kSide, pixels);
}

// A fit of 128 x 128 hilly cells that the Quake 2 compiler takes only at a bound above 0.
LevelRequest fitRequest() {
    GenerationSettings settings = initialSettings();
    settings.fieldsX = kSide - 1;
    settings.fieldsY = kSide - 1;
    settings.unitsX = 16;
    settings.unitsY = 16;
    return levelRequest(settings, "t", {}, kDefaultTarget, {true}, 2);
}

TEST(PlanStop, AFitTellsOfEveryBoundItTries) {
    const HeightfieldImage image = roughImage();
    LevelRequest request = fitRequest();
    std::vector<FitStep> steps;
    request.fitStepped = [&](const FitStep& step) { steps.push_back(step); };
    const PlanResult told = planLevel(image, request);
    ASSERT_TRUE(told.level && told.level->fit);
    ASSERT_GE(steps.size(), 3u);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].tried, int(i) + 1);
        EXPECT_LE(steps[i].tried, steps[i].atMost);
    }
    EXPECT_EQ(steps.back().bound, told.level->fit->maxError);
    request.fitStepped = nullptr;
    const PlanResult quiet = planLevel(image, request);
    ASSERT_TRUE(quiet.level && quiet.level->fit);
    EXPECT_EQ(quiet.level->fit->maxError, told.level->fit->maxError);
}

TEST(PlanStop, ASetFlagStopsThePlanBeforeTheNextBound) {
    const HeightfieldImage image = roughImage();
    for (const int stopAfter : {0, 2}) {
        SCOPED_TRACE(stopAfter);
        std::atomic<bool> cancel{stopAfter == 0};
        LevelRequest request = fitRequest();
        int tried = 0;
        request.cancel = &cancel;
        request.fitStepped = [&](const FitStep& step) {
            tried = step.tried;
            if (step.tried == stopAfter) cancel = true;
        };
        const PlanResult stopped = planLevel(image, request);
        EXPECT_TRUE(stopped.cancelled());
        EXPECT_EQ(tried, stopAfter);
    }
}

TEST(PlanStop, APlanOnItsOwnThreadGivesWhatPlanLevelGives) {
    const HeightfieldImage image = roughImage();
    std::atomic<int> steps{0};
    std::atomic<bool> ended{false};
    BackgroundPlan plan(
        image, fitRequest(), [&](const FitStep&) { ++steps; }, [&] { ended = true; });
    const PlanResult result = plan.take();
    EXPECT_TRUE(ended);
    EXPECT_GE(steps.load(), 3);
    const PlanResult here = planLevel(image, fitRequest());
    ASSERT_TRUE(result.level && here.level);
    EXPECT_EQ(result.level->fit->maxError, here.level->fit->maxError);
    EXPECT_EQ(result.level->fit->brushesKept, here.level->fit->brushesKept);
}

TEST(PlanStop, APlanOnItsOwnThreadStopsWhenCancelled) {
    const HeightfieldImage image = roughImage();
    std::promise<void> firstStep, cancelled;
    std::shared_future<void> resume = cancelled.get_future().share();
    bool told = false;  // the plan's thread alone reads and writes it
    BackgroundPlan plan(
        image, fitRequest(),
        [&](const FitStep&) {
            if (told) return;
            told = true;
            firstStep.set_value();
            resume.wait();
        },
        nullptr);
    firstStep.get_future().wait();
    plan.cancel();
    cancelled.set_value();
    EXPECT_TRUE(plan.take().cancelled());
    // One left running is stopped and waited for as it goes.
    BackgroundPlan abandoned(image, fitRequest(), nullptr, nullptr);
}

}  // namespace
}  // namespace morvane
