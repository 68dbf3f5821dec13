#pragma once

// Adds files to the main window's list: each file is probed first and gets a
// checked row with what the probe found. The first file the probe refuses
// ends the adding with a message; files after it are not looked at.

#include <QString>
#include <QStringList>

class CVireoConverterDlg;

class FileAdder {
public:
    explicit FileAdder(CVireoConverterDlg& window);

    // Button 1255: the open-file dialog with multiple selection.
    void AddThroughDialog();
    // Files dropped on the window, in drop order.
    void AddDropped(const QStringList& paths);

    // The open-file dialog's filter: the media patterns, then all files.
    static QString DialogFilter(const QString& mediaName, const QString& allName);

    // A doubled "/" inside a path becomes one; a path that starts with "//"
    // (a network-style name) is left as it is.
    static QString SingleSeparators(const QString& path);

private:
    // Probes and appends one file; false (after the message) when the probe
    // refuses it.
    bool AddFile(const QString& path);

    CVireoConverterDlg& window_;
};
