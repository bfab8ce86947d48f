/*
 * Finds the folder that holds the program's sounds and pictures. DataFolderCandidates builds an
 * ordered list, SearchDataFolder walks it and stops at the first folder with every marker, and
 * Report words a failed search for the user. A file system error counts as a missing entry, so an
 * unreadable folder is passed over like one without the files.
 */
#include "app/DataFolder.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace {

std::string Lowered(std::string text) {
  // The unsigned char matters: std::tolower is undefined for the negative values a signed char
  // gives for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// True when `folder` has an entry named `name`, letter case not significant.
bool HasEntry(const std::filesystem::path& folder, const std::string& name) {
  std::error_code error;
  // The exact name is tried first, so the folder is listed only when that fails, as for
  // "Switch.wav" stored as "SWITCH.WAV" where case counts.
  if (std::filesystem::exists(folder / name, error)) return true;
  const std::string wanted = Lowered(name);
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (Lowered(entry->path().filename().string()) == wanted) return true;
  }
  return false;
}

// The folder with `.` and `..` resolved, for comparing and for showing to the user.
std::filesystem::path Normal(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::path normal = std::filesystem::weakly_canonical(folder, error);
  return error ? folder.lexically_normal() : normal;
}

}  // namespace

const std::vector<std::string>& DataFolderMarkers() {
  static const std::vector<std::string> markers = {"Switch.wav", "Motor.wav", "CLICKERX.WAV",
                                                   "Images"};
  return markers;
}

std::vector<TDataFolderCandidate> DataFolderCandidates(
    const std::filesystem::path& workingFolder, const std::filesystem::path& programFolder,
    const std::filesystem::path& installedDataFromProgram) {
  std::vector<TDataFolderCandidate> candidates;
  const auto add = [&](const std::filesystem::path& folder, const char* role) {
    const std::filesystem::path normal = Normal(folder);
    // The earlier role wins: started from its own folder, the program lists that folder once, as
    // the working folder.
    for (const TDataFolderCandidate& earlier : candidates)
      if (earlier.folder == normal) return;
    candidates.push_back({normal, role});
  };
  add(workingFolder, "the working folder");
  add(programFolder, "the program's folder");
  add(programFolder / installedDataFromProgram, "the installed data folder");
  return candidates;
}

TDataFolderSearch SearchDataFolder(const std::vector<TDataFolderCandidate>& candidates) {
  TDataFolderSearch search;
  for (const TDataFolderCandidate& candidate : candidates) {
    search.tried.push_back(candidate);
    const auto& markers = DataFolderMarkers();
    const auto absent = std::find_if(markers.begin(), markers.end(), [&](const std::string& name) {
      return !HasEntry(candidate.folder, name);
    });
    if (absent == markers.end()) {
      search.found = candidate.folder;
      search.missing.clear();
      return search;
    }
    // Only the first failing candidate sets this. If it lacks Motor.wav and the next lacks
    // Switch.wav, Report names Motor.wav.
    if (search.missing.empty()) search.missing = *absent;
  }
  return search;
}

std::string TDataFolderSearch::Report() const {
  std::string report = "The data file " + missing + " was not found. Folders tried:";
  for (const TDataFolderCandidate& candidate : tried)
    report += "\n" + candidate.folder.string() + " (" + candidate.role + ")";
  return report;
}
