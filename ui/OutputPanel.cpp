// SPDX-License-Identifier: GPL-2.0-or-later
#include "OutputPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>

#include <array>
#include <filesystem>
#include <system_error>

#include "AppLocations.h"
#include "DisplayText.h"
#include "FailureText.h"
#include "FileSystemCalls.h"
#include "FolderWriteTest.h"
#include "ListPositions.h"
#include "MainWindowIds.h"
#include "MessageBoxes.h"
#include "Settings.h"
#include "SettingsKeys.h"
#include "ShellCalls.h"
#include "TemplateDialog.h"

namespace {

using namespace mainwindowids;
namespace keys = settingskeys;

// Clears the list, then adds the optional head entry and the table entries in order, so with a
// head the table entry at position i sits at index i + 1. Each string_view is converted by its
// explicit size, since its data need not end in a NUL.
template <std::size_t Count>
void Fill(QComboBox& list, const std::optional<QString>& firstEntry, const std::array<std::string_view, Count>& entries)
{
    list.clear();
    if (firstEntry) {
        list.addItem(*firstEntry);
    }
    for (std::string_view entry : entries) {
        list.addItem(QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size())));
    }
}

// The saved index is read from the join section; kJoinDefault is used when the file has no such
// key.
void Restore(QComboBox& list, std::string_view key)
{
    // QComboBox leaves the list without a selection for any index it does not hold.
    list.setCurrentIndex(ReadSettingInt(keys::kJoin, key, keys::kJoinDefault));
}

// A position the settings file holds; nothing when it lacks the key.
std::optional<int> KeptPosition(std::string_view key)
{
    // An empty text stands for a missing key, so a key that is present but empty also gives
    // nothing.
    if (ReadSettingText(keys::kJoin, key, "").empty()) {
        return std::nullopt;
    }
    return ReadSettingInt(keys::kJoin, key, keys::kJoinDefault);
}

// An audio list, whose positions a file written before "Same as source"
// headed it keeps under another key.
void RestoreAudio(QComboBox& list, std::string_view key, std::string_view keyBefore)
{
    // Both kept positions, either of which may be nothing, go to AudioListPosition, and its result
    // becomes the list's index.
    list.setCurrentIndex(AudioListPosition(KeptPosition(key), KeptPosition(keyBefore)));
}

// The list part of the folder field is kept sorted, duplicates included.
void InsertSorted(QComboBox& field, const QString& folder)
{
    // Walks to the first item that sorts after the folder, ignoring case, so a duplicate lands
    // after its equals. For example, with items "A" and "C", "b" stops at position 1 and goes
    // between them.
    int position = 0;
    while (position < field.count() && QString::compare(field.itemText(position), folder, Qt::CaseInsensitive) <= 0) {
        ++position;
    }
    field.insertItem(position, folder);
}

}  // namespace

// Only references are kept, so the dialog and the texts must outlive the panel.
OutputPanel::OutputPanel(TemplateDialog& dialog, const MainWindowTexts& texts) : dialog_(dialog), texts_(texts) {}

// Dereferences the looked-up control, so the id must name a control of that class in the dialog.
QComboBox& OutputPanel::List(int id) const
{
    return *dialog_.control<QComboBox>(id);
}

QCheckBox& OutputPanel::KeepDateBox() const
{
    return *dialog_.control<QCheckBox>(kKeepDate);
}

QCheckBox& OutputPanel::CopyFitBox() const
{
    return *dialog_.control<QCheckBox>(kCopyFit);
}

void OutputPanel::FillAndRestore(const QString& sameAsSource)
{
    // Saving stays off while the lists are cleared, filled and restored, so the index changes this
    // causes do not write half-filled state back to the settings.
    saveOnChange_ = false;
    showingJob_ = false;
    const std::string folder = ReadSettingText(keys::kPath, keys::kPathName, "");
    // With no saved folder, the user's videos folder is offered and kept in offeredFolder_, so
    // that MakeOfferedFolder can create it later when it is used.
    if (folder.empty()) {
        offeredFolder_ = UserVideosFolder();
    }
    const std::string shown = folder.empty() ? offeredFolder_ : folder;
    List(kOutputFolder).setEditText(QDir::toNativeSeparators(QString::fromStdString(shown)));

    // The format list gets only the video-format entry and no same-as-source head, so its index is
    // read without the shift the other lists have.
    QComboBox& format = List(kFormatList);
    format.addItem(QString::fromUtf8(kVideoFormatEntry.data(), static_cast<qsizetype>(kVideoFormatEntry.size())));
    Restore(format, keys::kJoinFormat);

    // Same-as-source heads every list but the format's.
    const std::optional<QString> entry = sameAsSource;
    Fill(List(kSizeList), entry, kFrameSizeEntries);
    Restore(List(kSizeList), keys::kJoinSize);
    Fill(List(kFrameRateList), entry, kFrameRateEntries);
    Restore(List(kFrameRateList), keys::kJoinFramerate);
    Fill(List(kQualityList), entry, kVideoQualityEntries);
    Restore(List(kQualityList), keys::kJoinQuality);
    Fill(List(kSampleRateList), entry, kSampleRateEntries);
    RestoreAudio(List(kSampleRateList), keys::kJoinAudioSampleRate, keys::kJoinSamplerate);
    Fill(List(kAudioQualityList), entry, kAudioQualityEntries);
    RestoreAudio(List(kAudioQualityList), keys::kJoinAudioBitRate, keys::kJoinAudioquality);
    KeepDateBox().setChecked(
        IsFlagOn(ReadSettingText(keys::kOutput, keys::kOutputKeepDate, keys::kOutputKeepDateDefault)));
    CopyFitBox().setChecked(
        IsFlagOn(ReadSettingText(keys::kOutput, keys::kOutputCopyFit, keys::kOutputCopyFitDefault)));
    // Connecting only once keeps repeated calls from doubling the handlers, which would save and
    // notify twice for each change.
    if (!connected_) {
        connected_ = true;
        const auto saveChange = [this] {
            if (saveOnChange_) {
                Save();
            }
        };
        // Choice changes save and then tell choiceChanged_, when it is set; the keep-date box uses
        // saveChange only, so it is never reported.
        const auto choiceChange = [this, saveChange] {
            saveChange();
            if (choiceChanged_) {
                choiceChanged_();
            }
        };
        // The format list is not connected and not saved by Save.
        for (const int id : {kQualityList, kSizeList, kFrameRateList, kAudioQualityList, kSampleRateList}) {
            QObject::connect(&List(id), &QComboBox::currentIndexChanged, &dialog_, choiceChange);
        }
        QObject::connect(&KeepDateBox(), &QCheckBox::toggled, &dialog_, saveChange);
        QObject::connect(&CopyFitBox(), &QCheckBox::toggled, &dialog_, choiceChange);
    }
    // Saving is turned back on only after every restore has run.
    saveOnChange_ = true;
}

void OutputPanel::ShowJobSettings(const JobSettings& settings)
{
    // With saving off and showingJob_ set, Save returns early and the user's own choices in the
    // settings are left as they were.
    saveOnChange_ = false;
    showingJob_ = true;
    const PanelEntries entries = PanelEntriesFor(settings);
    // Same-as-source heads each list at 0, the table's entries follow it.
    const auto show = [this](int id, const std::optional<int>& entry) {
        // A table entry of 2 shows as index 3; a missing entry gives -1, which leaves the list
        // with no selection.
        List(id).setCurrentIndex(entry ? *entry + 1 : -1);
    };
    show(kQualityList, entries.videoQuality);
    show(kSizeList, entries.frameSize);
    show(kFrameRateList, entries.frameRate);
    show(kAudioQualityList, entries.audioQuality);
    show(kSampleRateList, entries.sampleRate);
    KeepDateBox().setChecked(settings.keepSourceDate);
    CopyFitBox().setChecked(settings.copyFitting);
}

void OutputPanel::ShowOwnChoices()
{
    // Does nothing unless a job's settings are being shown.
    if (!showingJob_) {
        return;
    }
    Restore(List(kSizeList), keys::kJoinSize);
    Restore(List(kFrameRateList), keys::kJoinFramerate);
    Restore(List(kQualityList), keys::kJoinQuality);
    RestoreAudio(List(kSampleRateList), keys::kJoinAudioSampleRate, keys::kJoinSamplerate);
    RestoreAudio(List(kAudioQualityList), keys::kJoinAudioBitRate, keys::kJoinAudioquality);
    KeepDateBox().setChecked(
        IsFlagOn(ReadSettingText(keys::kOutput, keys::kOutputKeepDate, keys::kOutputKeepDateDefault)));
    CopyFitBox().setChecked(
        IsFlagOn(ReadSettingText(keys::kOutput, keys::kOutputCopyFit, keys::kOutputCopyFitDefault)));
    // The flags are reset only after the restores, so the index changes they cause do not save.
    showingJob_ = false;
    saveOnChange_ = true;
}

void OutputPanel::Save() const
{
    if (showingJob_) {
        return;
    }
    // Each list's current index is written as it is, including -1 when nothing is selected.
    WriteSettingInt(keys::kJoin, keys::kJoinQuality, List(kQualityList).currentIndex());
    WriteSettingInt(keys::kJoin, keys::kJoinSize, List(kSizeList).currentIndex());
    WriteSettingInt(keys::kJoin, keys::kJoinFramerate, List(kFrameRateList).currentIndex());
    WriteSettingInt(keys::kJoin, keys::kJoinAudioBitRate, List(kAudioQualityList).currentIndex());
    WriteSettingInt(keys::kJoin, keys::kJoinAudioSampleRate, List(kSampleRateList).currentIndex());
    WriteSettingText(keys::kOutput, keys::kOutputKeepDate, KeepDateBox().isChecked() ? "1" : "0");
    WriteSettingText(keys::kOutput, keys::kOutputCopyFit, CopyFitBox().isChecked() ? "1" : "0");
}

void OutputPanel::ChooseFolder()
{
    const QString chosen = Shell().pickFolder(nullptr, Text(texts_.chooseFolderTitle));
    // An empty result means the picker was cancelled.
    if (chosen.isEmpty()) {
        return;
    }
    const std::string path = QDir::fromNativeSeparators(chosen).toStdString();
    // A missing folder is only reported; the write test decides whether the choice is kept.
    if (!FileSystem().exists(path)) {
        ShowMessageBox(&dialog_, Text(texts_.chosenFolderMissing));
    }
    if (!CanCreateFileIn(path)) {
        ShowMessageBox(&dialog_, Text(texts_.chosenFolderUnwritable));
        return;
    }
    // The folder is shown and stored with native separators.
    const QString folder = QDir::toNativeSeparators(chosen);
    InsertSorted(List(kOutputFolder), folder);
    WriteSettingText(keys::kPath, keys::kPathName, folder.toStdString());
    List(kOutputFolder).setEditText(folder);
}

void OutputPanel::OpenFolder() const
{
    // The field's current text is passed, which may have been typed rather than chosen.
    OpenFolderOrWarn(List(kOutputFolder).window(), OutputFolderText(), FolderWarnings(texts_));
}

void OutputPanel::RememberFolder(const QString& folder)
{
    QComboBox& field = List(kOutputFolder);
    // The setting is written even when the folder is already listed.
    WriteSettingText(keys::kPath, keys::kPathName, folder.toStdString());
    // findText with its default flags matches exactly and with case, so a folder that differs only
    // in case is added again.
    if (field.findText(folder) < 0) {
        InsertSorted(field, folder);
        field.setEditText(folder);
    }
}

QString OutputPanel::OutputFolderText() const
{
    return List(kOutputFolder).currentText();
}

void OutputPanel::MakeOfferedFolder(const std::string& folder) const
{
    // Creates only the offered default folder, and only when the job uses exactly that path and it
    // does not exist yet.
    if (offeredFolder_.empty() || folder != offeredFolder_ || FileSystem().exists(folder)) {
        return;
    }
    // A folder that cannot be made is reported by the job's folder check.
    std::error_code ignored;
    // The error_code overload keeps a failure from throwing.
    std::filesystem::create_directories(folder, ignored);
}

std::optional<FrameSize> OutputPanel::FrameSizeChoice() const
{
    const QComboBox& sizes = List(kSizeList);
    // Index 0 is same-as-source and is passed to ParseFrameSize as "0*0".
    const QString text = sizes.currentIndex() == 0 ? QStringLiteral("0*0") : sizes.currentText();
    std::optional<FrameSize> size = ParseFrameSize(text.toStdString());
    if (!size) {
        // On a parse failure the user is told, and nothing is returned for the caller to stop on.
        ShowMessageBox(&dialog_, Text(texts_.noFrameSize));
    }
    return size;
}

PanelTexts OutputPanel::ChoiceTexts() const
{
    PanelTexts texts;
    texts.videoQuality = List(kQualityList).currentText().toStdString();
    // Index 0 in a list with a same-as-source head marks the source's own value.
    texts.videoQualityIsSource = List(kQualityList).currentIndex() == 0;
    texts.frameSize = List(kSizeList).currentText().toStdString();
    texts.frameSizeIsSource = List(kSizeList).currentIndex() == 0;
    texts.frameRate = List(kFrameRateList).currentText().toStdString();
    texts.audioQuality = List(kAudioQualityList).currentText().toStdString();
    texts.audioQualityIsSource = List(kAudioQualityList).currentIndex() == 0;
    texts.sampleRate = List(kSampleRateList).currentText().toStdString();
    texts.sampleRateIsSource = List(kSampleRateList).currentIndex() == 0;
    texts.keepSourceDate = KeepDateBox().isChecked();
    texts.copyFitting = CopyFitBox().isChecked();
    return texts;
}
