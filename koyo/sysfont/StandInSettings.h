// What the user says about stand-in fonts: families named for particular font
// names (from configuration files and the command line), and whether the
// built-in table of Japanese families is used at all.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace koyo {

struct StandInSettings {
  // False: only the names in `overrides` get a stand-in; the built-in table
  // and the configuration files are not used.
  bool useBuiltIn = true;
  // (font name, family of an installed font) in the order given; a later pair
  // for the same name wins. A name of a family in the built-in table stands for
  // every name of that face.
  std::vector<std::pair<std::string, std::string>> overrides;
};

// The configuration files read by default, in the order they are read (a later
// file wins): /etc/kanafix/substitutes.conf, then
// $XDG_CONFIG_HOME/kanafix/substitutes.conf ($HOME/.config when unset).
std::vector<std::string> StandInConfigFiles();

// Reads one configuration file: lines "NAME = FAMILY", "#" starting a comment
// line, blank lines ignored; names and families in UTF-8. Pairs are appended to
// `out`; each line that is not of that form is described in `problems` as
// "FILE:LINE: expected NAME = FAMILY". A file that does not exist adds nothing
// and is no problem; one that cannot be read is.
void ReadStandInFile(const std::string& path, StandInSettings& out, std::vector<std::string>& problems);

// Parses one "NAME=FAMILY" argument into `out`; false when either side is empty.
bool ParseStandInPair(const std::string& text, std::pair<std::string, std::string>& out);

}  // namespace koyo
