#include "platform/Errors.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <exception>

namespace {

bool IsPeriodic(THandlerSource source) {
  return source == THandlerSource::StepTimer || source == THandlerSource::FrameTimer ||
         source == THandlerSource::Paint;
}

}  // namespace

THandlerGuard::THandlerGuard(TErrorReporter& reporter)
    : reporter_(reporter), context_(std::make_unique<QObject>()) {}

THandlerGuard::~THandlerGuard() = default;

bool THandlerGuard::Run(THandlerSource source, const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    Report(source, error.what());
    return false;
  }
  lastShown_[static_cast<std::size_t>(source)].clear();
  return true;
}

void THandlerGuard::Report(THandlerSource source, const std::string& message) {
  std::string& last = lastShown_[static_cast<std::size_t>(source)];
  if (boxOpen_ || (IsPeriodic(source) && last == message)) return;
  last = message;
  boxOpen_ = true;
  if (IsPeriodic(source) && QCoreApplication::instance() != nullptr) {
    // A box opened inside a timer's handler would hold that timer until the box closes: show
    // it from the event loop once the handler has returned. Dropped with the guard.
    QMetaObject::invokeMethod(
        context_.get(), [this, message] { Show(message); }, Qt::QueuedConnection);
    return;
  }
  Show(message);
}

void THandlerGuard::Show(const std::string& message) {
  try {
    reporter_.ShowError(message);
  } catch (...) {
    boxOpen_ = false;
    throw;
  }
  boxOpen_ = false;
}
