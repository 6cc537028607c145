// The folder Vocarro works in. Its files expect one folder for everything: lessons, sound,
// pictures, settings, dictionary index and temporary wave files.
#pragma once

#include <string>

#include "texts/interface_texts.h"

namespace app {

struct DataFolderChoice {
  std::string path;         // the folder to work in; empty when none could be had
  bool writable = true;     // settings and index can be written there
  // When the folder cannot be written: a new folder that only the user may enter, for the
  // temporary wave files; empty when none could be made.
  std::string privateFolder;
  std::string message;      // why there is no folder to work in, or empty
};

struct DataFolderPlaces {
  std::string requested;    // --data DIR, or empty
  std::string current;      // the current folder
  std::string xdgDataHome;  // $XDG_DATA_HOME, or empty
  std::string home;         // $HOME, or empty
  std::string samples;      // the installed sample lessons, or empty when none are found
  std::string runtime;      // $XDG_RUNTIME_DIR, or empty
};

// --data DIR when given; else the current folder when it holds lesson 001 or a settings file;
// else the per-user folder (XDG data home + "/vocarro"), created on first use and filled with a
// copy of the sample lessons.
DataFolderChoice chooseDataFolder(const DataFolderPlaces& places);

// What the user is told once at start-up when the folder cannot be written, in the interface
// language of t; "" when it can.
std::string readOnlyFolderNotice(const texts::InterfaceTexts& t, const DataFolderChoice& choice);

// Where the installed sample lessons are for a program at exe: PREFIX/share/vocarro/sample beside
// PREFIX/bin; empty when there are none.
std::string installedSamples(const std::string& exe);

}  // namespace app
