// Where the main dialog's file and folder choosers open: the folder the user last took
// drawings from, kept in the settings file beside the settings, else the output folder.
#pragma once

#include <string>
#include <vector>

#include "frontend/settings/settings_profile.h"

// The first of candidates that names an existing folder, "" when none does.
std::string FirstExistingFolder(const std::vector<std::string>& candidates);

// The folder drawings were last added from ("" when none was kept).
std::string LastDrawingFolder(const CSettingsProfile& profile);

// Keeps folder as the one drawings were last added from; nothing for "".
void KeepLastDrawingFolder(const CSettingsProfile& profile, const std::string& folder);
