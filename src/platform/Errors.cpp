#include "platform/Errors.h"

#include <exception>

namespace {

bool IsPeriodic(THandlerSource source) {
  return source == THandlerSource::StepTimer || source == THandlerSource::FrameTimer ||
         source == THandlerSource::Paint;
}

}  // namespace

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
  try {
    reporter_.ShowError(message);
  } catch (...) {
    boxOpen_ = false;
    throw;
  }
  boxOpen_ = false;
}
