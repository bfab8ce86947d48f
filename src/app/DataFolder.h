#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The program reads its sounds and pictures by names relative to its working folder. Started
// from elsewhere (a terminal in another folder, a desktop launcher), it looks for a folder that
// holds them and changes into it, so every relative name keeps working.

// A folder to look in and what it is, in words for the user ("the working folder").
struct TDataFolderCandidate {
  std::filesystem::path folder;
  std::string role;
};

// The folders to look in, in order: the working folder, the folder that holds the program, and
// the installed data folder (given relative to the program's folder). A folder that is the
// same as an earlier one is left out.
std::vector<TDataFolderCandidate> DataFolderCandidates(
    const std::filesystem::path& workingFolder, const std::filesystem::path& programFolder,
    const std::filesystem::path& installedDataFromProgram);

struct TDataFolderSearch {
  std::vector<TDataFolderCandidate> tried;
  // The first candidate that holds every data file (names matched without regard to case).
  std::optional<std::filesystem::path> found;
  // When none does: the first data file missing from the first candidate.
  std::string missing;

  // For the user, when nothing was found: the missing file and the folders tried, one a line.
  std::string Report() const;
};

// The files that mark a data folder: the three sounds and the pictures' folder.
const std::vector<std::string>& DataFolderMarkers();

TDataFolderSearch SearchDataFolder(const std::vector<TDataFolderCandidate>& candidates);
