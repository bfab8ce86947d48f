#pragma once

// What the user chose in the View menu and finds again at the next start (the pace is not
// kept: every start runs). Stored with QSettings under "view/"; a value that is missing or
// unusable gives the default.
struct TViewSettings {
  double zoom = 1.0;
  bool slowMotion = false;
  bool soundOn = true;

  static TViewSettings Load();
  void Save() const;
};
