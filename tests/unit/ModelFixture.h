#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "model/ACUmodellmodul.h"
#include "model/ModelHost.h"
#include "platform/Errors.h"

// A working folder with plain stand-ins for every picture and sound the program reads:
// Motor.bmp is a 100 x 100 square of the diagram's colour, so an actuator's picture is exactly
// the flap and rod drawn on paper; each selector picture is a solid colour that names its notch.
class TDataFolder {
 public:
  TDataFolder();
  ~TDataFolder();
  TDataFolder(const TDataFolder&) = delete;
  TDataFolder& operator=(const TDataFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  void Remove(const std::string& relative) const;
  // The colour the stand-in picture of an upper (or lower) notch is filled with.
  static TColor UpperNotchColour(int notch);
  static TColor LowerNotchColour(int notch);

 private:
  std::filesystem::path path_;
};

// Records what the model asks of its window.
class TFakeHost : public TModelHost {
 public:
  void PlaySound(TSound sound) override { events.push_back(std::string("play ") + Name(sound)); }
  void StopSound(TSound sound) override { events.push_back(std::string("stop ") + Name(sound)); }
  void RewindSound(TSound sound) override {
    events.push_back(std::string("rewind ") + Name(sound));
  }
  void SetStepTimerEnabled(bool enabled) override {
    if (enabled != timerEnabled) events.push_back(enabled ? "timer on" : "timer off");
    timerEnabled = enabled;
  }
  void SetCursor(TCursorShape shape) override { cursor = shape; }
  void PictureChanged() override { ++pictureChanges; }

  static const char* Name(TSound sound) {
    switch (sound) {
      case TSound::Switch: return "Switch";
      case TSound::Motor: return "Motor";
      case TSound::InOut: return "InOut";
    }
    return "?";
  }

  std::vector<std::string> events;
  bool timerEnabled = false;
  TCursorShape cursor = TCursorShape::Arrow;
  int pictureChanges = 0;
};

// A model built in its own data folder, with the working directory switched there.
class TModelFixture {
 public:
  TModelFixture();
  ~TModelFixture();

  TDataFolder folder;
  TFakeHost host;
  std::unique_ptr<TACUmodell> model;

 private:
  std::filesystem::path previous_;
};
