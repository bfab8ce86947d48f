/*
 * Builds the About page from text fixed in the code and facts gathered from the build and the
 * running libraries. DefaultAboutContact collects those facts into a TAboutContact, and the
 * constructor sets them among the fixed sentences as thirteen labels, then sizes the window to
 * fit. The layout is done once, in the constructor; only the button's icon waits for the first
 * showEvent.
 */
#include "app/AboutUnit.h"

#include <sndfile.h>

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

#include "platform/DefaultFont.h"

#ifndef ACU_VERSION
#define ACU_VERSION "unknown"
#endif
#ifndef ACU_LICENSE
#define ACU_LICENSE "MIT"
#endif
#ifndef ACU_ISSUE_TRACKER
#define ACU_ISSUE_TRACKER "the project's issue tracker"
#endif

const char* ProgramVersion() { return ACU_VERSION; }

TAboutContact DefaultAboutContact() {
  // The values go in by position, and the fields are all strings, so a swapped pair would still
  // compile and show under the wrong label. qVersion and sf_version_string report the libraries
  // loaded at run time, not the headers compiled against.
  return {ACU_ISSUE_TRACKER,
          "The Orvelle Tarnwick 1 ACU Wiring project",
          std::string("Version ") + ProgramVersion(),
          std::string("Released under the ") + ACU_LICENSE + " licence",
          std::string("Running on Qt ") + qVersion(),
          std::string("Sound files read with ") + sf_version_string()};
}

namespace {

constexpr int LabelLeft = 24;
constexpr int LabelHeight = 13;
constexpr int DesignedClientWidth = 662;
constexpr int DesignedClientHeight = 335;
constexpr int ButtonLeft = 280, ButtonTop = 288, ButtonWidth = 75, ButtonHeight = 25;

}  // namespace

TdlgAbout::TdlgAbout(QWidget* parent, const TAboutContact& contact) : QDialog(parent) {
  setWindowTitle(Title);
  setFont(DefaultFont());

  BitBtn1_ = new QPushButton("&Close", this);  // its icon comes at the first show
  BitBtn1_->setGeometry(ButtonLeft, ButtonTop, ButtonWidth, ButtonHeight);
  BitBtn1_->setDefault(true);
  connect(BitBtn1_, &QPushButton::clicked, this, &QDialog::reject);

  struct TLine {
    int top;
    const char* text;
  };
  // The contact's lines are borrowed pointers, good only while the constructor runs;
  // QString::fromUtf8 copies the text into the labels. The count 13 must agree with the loop below
  // and with labels_.
  const TLine lines[13] = {
      {24,
       "The model of the Tarnwick ACU system is based upon the diagrams found in the "
       "Tarnwick Workshop Manual."},
      {40,
       "While every effort has been made to present a correct model, no guarantee is made "
       "whatsoever to the correctness of the model,"},
      {56,
       "and the creator can not be held responsible in any way for problems originating "
       "from use of the model."},
      {80,
       "The aim of the model is to present owners and enthusiasts with an aid in gaining "
       "understanding of the workings of the "},
      {96, "electrics in the Tarnwick 1 ACU system."},
      {120,
       "I would be happy to receive any comments and/or suggestions for improvements of "
       "the model. Please send your response to"},
      {136, contact.tracker.c_str()},
      {168, "Yours,"},
      {184, contact.name.c_str()},
      {200, contact.version.c_str()},
      {216, contact.licence.c_str()},
      {232, contact.qt.c_str()},
      {248, contact.sndfile.c_str()},
  };
  int widest = 0;
  for (int i = 0; i < 13; ++i) {
    auto* label = new QLabel(QString::fromUtf8(lines[i].text), this);
    // Names run from Label1 to Label13, matching Label(n), which takes n from 1.
    label->setObjectName(QString("Label%1").arg(i + 1));
    label->adjustSize();
    label->setGeometry(LabelLeft, lines[i].top, label->sizeHint().width(), LabelHeight);
    widest = std::max(widest, label->width());
    labels_[i] = label;
  }
  // The page is as wide as designed, or wider where this font's longest line needs it.
  const int width = std::max(DesignedClientWidth, LabelLeft + widest + LabelLeft);
  setFixedSize(width, DesignedClientHeight);
  // A longest label of 700 pixels gives 24 + 700 + 24 = 748, and the button moves to (748 - 75) /
  // 2 = 336. At the designed width it keeps its designed place.
  if (width != DesignedClientWidth) {
    BitBtn1_->move((width - ButtonWidth) / 2, ButtonTop);
  }
}

// The close button's icon is a look through the desktop's icon theme: taken when the page is
// first shown rather than when the program starts.
void TdlgAbout::showEvent(QShowEvent* event) {
  if (!iconSet_) {
    iconSet_ = true;
    BitBtn1_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  }
  QDialog::showEvent(event);
}
