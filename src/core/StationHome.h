#pragma once

#include <QString>

// The folder a station runs in when no --home is given. Started from a
// terminal in some folder, that folder is the home, as it always was. Started
// from the desktop menu the working folder is the user's own folder (or the
// root), where a station's files have no place: the home is then the folder
// named by `home=` in the user's qualdomini.ini, or the user's data folder.
class StationHome
{
public:
    // The user's folders: their own folder, the configuration folder that holds
    // qualdomini/qualdomini.ini and the data folder that holds qualdomini/.
    StationHome(const QString &userFolder, const QString &configFolder, const QString &dataFolder);
    // The same folders for the user running this process (XDG variables honoured).
    static StationHome forThisUser();

    QString configFile() const;
    QString defaultFolder() const;

    // The home for a station started in workingFolder without --home.
    QString choose(const QString &workingFolder) const;
    // Whether choose() leaves the working folder for the user's station folder.
    bool isUserStart(const QString &workingFolder) const;

    // Creates the home and its missing parents, readable by the owner only; a
    // folder that exists keeps its permissions. Returns an empty string or a
    // Spanish description of the failure.
    static QString prepare(const QString &home);

private:
    QString m_userFolder;
    QString m_configFolder;
    QString m_dataFolder;
};
