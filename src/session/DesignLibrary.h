#pragma once
// The design library a new street receives: the block, line and fill style libraries of the data tree's
// "Оформление\Default.PdrDesign", written as the street file holds them (each list after its ident).
#include <string>

namespace ulitsa {

class TStreetStructure;

inline constexpr char kDefaultDesignLibrary[] = "Оформление\\Default.PdrDesign";

// Reads the three libraries of `path` into the street, replacing its own. A file that cannot be read
// leaves the street's libraries as they were and answers false.
bool LoadDesignLibrary(TStreetStructure& street, const std::string& path);
// The data tree's default library; false when there is none.
bool LoadDefaultDesignLibrary(TStreetStructure& street);

}  // namespace ulitsa
