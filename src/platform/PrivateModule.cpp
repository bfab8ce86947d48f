/*
 * Loads a shared library by its short name and finds one entry function in it. PrivateModuleEntry
 * answers from its map when it can; otherwise Load has ModuleFile search the folders, then loads
 * the library and resolves the entry. Failures come back as a null address with a text saying why.
 */
#include "platform/PrivateModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <map>
#include <utility>

#ifndef ACU_PROGRAM_TO_MODULES
// Taken relative to the program's folder: a program in /opt/acu/bin looks in /opt/lib/acu-wiring.
#define ACU_PROGRAM_TO_MODULES "../../lib/acu-wiring"
#endif

namespace {

// The module's file in the first of the fixed folders that has it; empty when none has.
QString ModuleFile(const std::string& name, QString& tried) {
  const QString fileName = QStringLiteral("libacu-%1.so").arg(QString::fromStdString(name));
  const QDir programFolder(QCoreApplication::applicationDirPath());
  for (const QString& folder :
       {programFolder.path(), QDir::cleanPath(programFolder.filePath(ACU_PROGRAM_TO_MODULES))}) {
    const QString path = QDir(folder).filePath(fileName);
    if (QFileInfo(path).isFile()) return path;
    tried += (tried.isEmpty() ? "" : ", ") + folder;
  }
  return {};
}

TPrivateModuleEntry Load(const std::string& name, const char* entry) {
  // Qt knows the program's folder only once an application object exists.
  if (QCoreApplication::instance() == nullptr) {
    return {nullptr, "the module " + name + " needs the application's folder"};
  }
  QString tried;
  const QString path = ModuleFile(name, tried);
  if (path.isEmpty()) {
    return {nullptr,
            "libacu-" + name + ".so was not found (folders tried: " + tried.toStdString() + ")"};
  }
  // Never unloaded: what the module made may live as long as the program.
  QLibrary library(path);
  if (!library.load()) return {nullptr, library.errorString().toStdString()};
  void* address = reinterpret_cast<void*>(library.resolve(entry));
  if (address == nullptr) {
    return {nullptr, path.toStdString() + " has no function " + entry};
  }
  return {address, {}};
}

}  // namespace

TPrivateModuleEntry PrivateModuleEntry(const std::string& name, const char* entry) {
  static std::map<std::pair<std::string, std::string>, TPrivateModuleEntry> loaded;
  const auto key = std::make_pair(name, std::string(entry));
  const auto found = loaded.find(key);
  if (found != loaded.end()) return found->second;
  // Failures are kept too, so a module missing at the first request stays missing until the
  // program restarts, even if its file appears meanwhile.
  return loaded.emplace(key, Load(name, entry)).first->second;
}
