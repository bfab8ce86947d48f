#pragma once

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;

// The contact lines of the About page. They name the project, not a person; a build can set
// its own through the ACU_CONTACT_* CMake settings.
struct TAboutContact {
  const char* email;    // Label7
  const char* name;     // Label9
  const char* street;   // Label10
  const char* town;     // Label11
  const char* country;  // Label12
  const char* phone;    // Label13
};
TAboutContact DefaultAboutContact();

// A fixed page of text about the model with one button that closes it. Closing (by the button
// or the window's close button) only hides it; it shows unchanged the next time.
class TdlgAbout : public QDialog {
 public:
  explicit TdlgAbout(QWidget* parent = nullptr,
                     const TAboutContact& contact = DefaultAboutContact());

  static constexpr const char* Title = "About";
  QLabel& Label(int n) { return *labels_[n - 1]; }
  QPushButton& BitBtn1() { return *BitBtn1_; }

 private:
  std::array<QLabel*, 13> labels_{};
  QPushButton* BitBtn1_ = nullptr;
};
