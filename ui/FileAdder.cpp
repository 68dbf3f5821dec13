/*
 * Probes each chosen or dropped path and appends a checked row for it to the window's file list,
 * stopping with a message at the first path the probe refuses. Both entry points feed AddFile,
 * which fills seven cells from MakeMediaRowTexts and the window's texts. Dialog paths first pass
 * through SingleSeparators, while dropped paths go in as given.
 */
#include "FileAdder.h"

#include <QCoreApplication>

#include "CCheckListCtrl.h"
#include "CVireoConverterDlg.h"
#include "MediaProbe.h"
#include "MediaRowTexts.h"
#include "MessageBoxes.h"
#include "ShellCalls.h"

namespace {

// The media patterns as the Windows dialog lists them; Qt separates patterns
// with blanks.
constexpr const char* kMediaPatterns =
    "*.rm;*.rmvb;*.flv;*.swf;*.f4v;*.mov;*.qt;*.avi;*.mpg;*.mpeg;*.mod;*.tod;*.mts;*.ts;*.nut;*.h264;*.nsv;*.dv;"
    "*.m2t;*.vob;*.dat;*.mkv;*.mp4;*.m4v;*.3gp;*.3g2;*.3gpp;*.asf;*.wmv;*.wm";

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// Keeps what follows the last '/', so "/a/b.mp4" gives "b.mp4", and a path without a slash comes
// back whole.
QString FileName(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

} // namespace

FileAdder::FileAdder(CVireoConverterDlg& window)
    : window_(window)
{
}

QString FileAdder::DialogFilter(const QString& mediaName, const QString& allName)
{
    // The ';' list becomes a blank-separated one, e.g. "*.rm;*.rmvb" becomes "*.rm *.rmvb"; ";;"
    // then splits the media entry from the all-files entry.
    const QString patterns = QString::fromLatin1(kMediaPatterns).replace(QLatin1Char(';'), QLatin1Char(' '));
    return mediaName + QStringLiteral(" (") + patterns + QStringLiteral(");;") + allName + QStringLiteral(" (*.*)");
}

QString FileAdder::SingleSeparators(const QString& path)
{
    if (path.startsWith(QStringLiteral("//"))) {
        return path;
    }
    QString single = path;
    single.replace(QStringLiteral("//"), QStringLiteral("/"));
    return single;
}

void FileAdder::AddThroughDialog()
{
    const MainWindowTexts& texts = window_.Texts();
    const QStringList chosen =
        Shell().pickOpenFiles(&window_, DialogFilter(Text(texts.symtwj), Text(texts.sywj)));
    for (const QString& path : chosen) {
        // Probing many files takes a while; keep the window painting.
        QCoreApplication::processEvents();
        if (!AddFile(SingleSeparators(path))) {
            return;
        }
    }
}

void FileAdder::AddDropped(const QStringList& paths)
{
    for (const QString& path : paths) {
        if (!AddFile(path)) {
            return;
        }
    }
}

bool FileAdder::AddFile(const QString& path)
{
    const std::string utf8 = path.toStdString();
    const ProbeResult probed = ProbeMedia(utf8);
    // A negative probe code is a refusal: the message is texts.wj, the file name, a blank and
    // texts.wx, and the false return ends the caller's loop.
    if (probed.code < 0) {
        const MainWindowTexts& texts = window_.Texts();
        ShowMessageBox(&window_, Text(texts.wj) + FileName(path) + QLatin1Char(' ') + Text(texts.wx));
        return false;
    }
    const MediaRowTexts cells = MakeMediaRowTexts(utf8, probed.facts);

    CCheckListCtrl& list = window_.FileList();
    // Only row 0's selection is cleared here, and only when the list already has rows.
    if (list.rowCount() > 0) {
        list.selectionModel()->select(list.model()->index(0, 0),
                                      QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
    const int row = list.rowCount();
    list.InsertItem(row, path);
    // Cells for columns 1 to 7 in order, so texts[column - 1] lines each column up with its entry;
    // column 6 takes the window's zb text rather than a probe value.
    const std::string* texts[] = {&cells.format,    &cells.duration,  &cells.size,
                                  &cells.videoBitRate, &cells.frameRate, &window_.Texts().zb, &cells.profile};
    for (int column = 1; column <= 7; ++column) {
        list.SetItemText(row, column, Text(*texts[column - 1]));
    }
    list.SetCheck(row, true);
    list.viewport()->update();
    return true;
}
