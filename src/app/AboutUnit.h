#pragma once

#include <QDialog>
#include <array>
#include <string>

class QLabel;
class QPushButton;
class QShowEvent;

// The lines of the About page that the build and the running system fill in: where to send
// comments, who answers them, and facts about this copy of the program.
struct TAboutContact {
  std::string tracker;  // Label7: the project's issue tracker (the ACU_ISSUE_TRACKER setting)
  std::string name;     // Label9: the project
  std::string version;  // Label10: the program's version
  std::string licence;  // Label11: its licence
  std::string qt;       // Label12: the Qt it runs on
  std::string sndfile;  // Label13: the libsndfile it runs on
};
TAboutContact DefaultAboutContact();
// The program's version, as the build gives it ("1.0.0").
const char* ProgramVersion();

// A fixed page of text about the model with one button that closes it. Closing (by the button
// or the window's close button) only hides it; it shows unchanged the next time.
class TdlgAbout : public QDialog {
 public:
  explicit TdlgAbout(QWidget* parent = nullptr,
                     const TAboutContact& contact = DefaultAboutContact());

  static constexpr const char* Title = "About";
  QLabel& Label(int n) { return *labels_[n - 1]; }
  QPushButton& BitBtn1() { return *BitBtn1_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::array<QLabel*, 13> labels_{};
  QPushButton* BitBtn1_ = nullptr;
  bool iconSet_ = false;
};
