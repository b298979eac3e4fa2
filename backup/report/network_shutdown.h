#pragma once
// The network-shutdown package: the two files another computer needs to shut itself
// down every day at a set time with Shutdown.exe. Shutdown.dat tells it the time;
// Uninstall.reg, imported there, stops Shutdown.exe from starting with Windows.
#include <string>

#include "winservices/services.h"

namespace tolvane {

inline constexpr char kShutdownDatName[] = "Shutdown.dat";
inline constexpr char kUninstallRegName[] = "Uninstall.reg";
inline constexpr char kShutdownTxtName[] = "Shutdown.txt";

// One line: the time as typed, a blank and AM or PM, ended by CR LF.
std::string ShutdownDatText(const std::string& time, const std::string& amPm);
// The REGEDIT4 file that blanks the value "Shutdown" of the machine's Run key.
std::string UninstallRegText();

// Writes both files into the program folder, each replacing what was there, and then
// deletes Shutdown.txt there. A file is either replaced whole or left as it was, and no
// temporary file stays behind. The path that could not be written, or empty.
std::string WriteShutdownPackage(winservices::Services& services, const std::string& programFolder,
                                 const std::string& time, const std::string& amPm);

// The message that tells the user where the files are and what to do with them.
std::string PackageCreatedMessage(const std::string& programFolder, const std::string& time,
                                  const std::string& amPm);

}  // namespace tolvane
