#pragma once

#include <QString>

namespace r214::session {

// The user's preferences: small choices kept between runs (the preview's zoom, the folder last
// saved into) in r214/preferences.ini, beside the settings file and apart from the role password.
// A preference is a courtesy: one that cannot be read is absent, and one that cannot be kept is
// lost without a word to the user; Qt's log says why.
QString preferencesFilePath();

// The preference kept under key ("section/name"); empty when none was kept.
QString readPreference(const QString& key);

// Keeps value under key for later runs. Never throws.
void writePreference(const QString& key, const QString& value);

// The folder a save dialog opens in: the one a file was last saved into while it still exists,
// else the user's documents folder, else the current folder.
QString saveFolder();

// Remembers the folder of a file just saved, for the next save dialog.
void rememberSaveFolder(const QString& savedFile);

}  // namespace r214::session
