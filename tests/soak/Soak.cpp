// A long random run of the model without a window. A seeded stream of pointer moves, clicks,
// lever moves, step ticks and frames drives the model as the main window would, and after
// every event the rules that always hold are checked:
//   relay 1 is in state 1 exactly when the upper selector stands at 0 or above;
//   relay 2 is in state 1 exactly when the upper selector is below 0 or both stand at 0;
//   the water tap's target is 5 exactly when relay 2 is in state 0;
//   every actuator's position lies in 0..9;
//   a frame allocates nothing on the heap once the model is warm.
//
// Usage: acu_soak [--events N] [--seed S] [--folder DIR]
// DIR holds the program's pictures and sounds (default: the build's run folder). Prints a
// summary: events, breaks, time, peak memory. Exits 1 when any rule broke.
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "AllocationCount.h"
#include "model/ACUmodellmodul.h"
#include "model/ModelHost.h"
#include "model/SelectorZones.h"

namespace {

// What the main window does for the model, without a window: the step timer is a flag the
// event stream reads, the sounds are counted.
class TSoakHost : public TModelHost {
 public:
  void PlaySound(TSound) override { ++sounds; }
  void StopSound(TSound) override {}
  void RewindSound(TSound) override {}
  void SetStepTimerEnabled(bool enabled) override { stepTimer = enabled; }
  void SetCursor(TCursorShape) override {}
  void PictureChanged() override {}

  bool stepTimer = false;
  long sounds = 0;
};

long PeakResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

struct TOptions {
  long events = 20000;
  unsigned long long seed = 1;
  std::filesystem::path folder = ACU_RUN_DIR;
};

bool ParseOptions(int argc, char** argv, TOptions& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    if (name == "--events") {
      options.events = std::atol(argv[i + 1]);
    } else if (name == "--seed") {
      options.seed = std::strtoull(argv[i + 1], nullptr, 10);
    } else if (name == "--folder") {
      options.folder = argv[i + 1];
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && options.events > 0;
}

class TSoak {
 public:
  TSoak(TACUmodell& model, TSoakHost& host, unsigned long long seed)
      : model_(model), host_(host), random_(seed) {}

  void Event(long index) {
    const int kind = Pick(0, 99);
    if (kind < 40) {
      PointerMove();
    } else if (kind < 52) {
      model_.ModelClick();
      ++clicks_;
    } else if (kind < 57) {
      model_.PushPullUpperAirChange(Pick(0, 3));
    } else if (kind < 62) {
      model_.PushPullLowerAirChange(Pick(0, 3));
    } else if (kind < 82) {
      if (host_.stepTimer) {
        model_.StepActuators();
        ++ticks_;
      }
    } else {
      Frame(index);
    }
    Check(index);
  }

  void Report(double seconds) const {
    std::printf(
        "events %ld: %ld frames, %ld step ticks, %ld clicks, %ld sounds; %ld breaks; %.1f s; "
        "peak memory %.1f MB\n",
        events_, frames_, ticks_, clicks_, host_.sounds, breaks_, seconds,
        double(PeakResidentKilobytes()) / 1024.0);
  }

  long Breaks() const { return breaks_; }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  // Mostly over and around the selectors, where the zones are; now and then anywhere.
  void PointerMove() {
    if (Pick(0, 9) < 8) {
      model_.ModelMouseMove(Pick(selector::AreaLeft - 10, selector::AreaRight + 10),
                            Pick(selector::AreaTop - 10, selector::AreaBottom + 10));
    } else {
      model_.ModelMouseMove(Pick(-5, model_.Width() + 5), Pick(-5, model_.Height() + 5));
    }
  }

  void Frame(long index) {
    const long before = AllocationsSoFar();
    model_.Paint();
    ++frames_;
    if (frames_ > 1 && AllocationsSoFar() != before) {
      Break(index, "a frame allocated on the heap");
    }
  }

  void Check(long index) {
    ++events_;
    const int upper = model_.UpperSwitch->Position();
    const int lower = model_.LowerSwitch->Position();
    const int relay1 = model_.Relay1->State();
    const int relay2 = model_.Relay2->State();
    if ((relay1 == 1) != (upper >= 0)) Break(index, "relay 1 does not follow the upper selector");
    if ((relay2 == 1) != (upper < 0 || (upper == 0 && lower == 0))) {
      Break(index, "relay 2 does not follow the selectors");
    }
    if ((model_.WaterTap->Target() == 5) != (relay2 == 0)) {
      Break(index, "the water tap's target does not follow relay 2");
    }
    const TMotor* const actuators[] = {
        model_.SuctionThrottlingValve.get(), model_.UpperQuantity.get(),
        model_.LeftRecirculationFlap.get(),  model_.UpperTemperature.get(),
        model_.BullsEyesFlap.get(),          model_.WaterTap.get(),
        model_.LowerTemperature.get(),       model_.LowerQuantity.get(),
        model_.RightRecirculationFlap.get()};
    for (const TMotor* actuator : actuators) {
      if (actuator->Position() < 0 || actuator->Position() > 9) {
        Break(index, "an actuator left the positions 0..9");
      }
    }
  }

  void Break(long index, const char* what) {
    if (breaks_ < 20) {
      std::printf("event %ld: %s (upper %d, lower %d, relays %d %d)\n", index, what,
                  int(model_.UpperSwitch->Position()), int(model_.LowerSwitch->Position()),
                  int(model_.Relay1->State()), int(model_.Relay2->State()));
    }
    ++breaks_;
  }

  TACUmodell& model_;
  TSoakHost& host_;
  std::mt19937_64 random_;
  long events_ = 0, frames_ = 0, ticks_ = 0, clicks_ = 0, breaks_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  TOptions options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: %s [--events N] [--seed S] [--folder DIR]\n", argv[0]);
    return 2;
  }
  std::filesystem::current_path(options.folder);
  StartCountingAllocations();

  const auto start = std::chrono::steady_clock::now();
  TSoakHost host;
  TACUmodell model(host);
  TSoak soak(model, host, options.seed);
  for (long event = 0; event < options.events; ++event) soak.Event(event);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  std::printf("seed %llu\n", options.seed);
  soak.Report(elapsed.count());
  return soak.Breaks() == 0 ? 0 : 1;
}
