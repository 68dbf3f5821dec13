// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/mainwindow/OutputPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>

#include <array>
#include <filesystem>
#include <system_error>

#include "config/ListPositions.h"
#include "config/Settings.h"
#include "config/SettingsKeys.h"
#include "platform/AppLocations.h"
#include "platform/FileSystemCalls.h"
#include "platform/FolderWriteTest.h"
#include "platform/MessageBoxes.h"
#include "platform/ShellCalls.h"
#include "platform/TemplateDialog.h"
#include "ui/common/DisplayText.h"
#include "ui/filelist/FailureText.h"
#include "ui/mainwindow/MainWindowControls.h"

namespace {

namespace keys = settingskeys;

// Clears the list, then adds the optional head entry followed by the table's entries in order.
// With a head entry, table entry i lands at index i + 1, the offset ShowJobSettings adds back.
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

// The stored integer is the index that Save wrote from currentIndex, so it counts the
// same-as-source entry at 0.
void Restore(QComboBox& list, std::string_view key)
{
    // QComboBox leaves the list without a selection for any index it does not hold.
    list.setCurrentIndex(ReadSettingInt(keys::kJoin, key, keys::kJoinDefault));
}

// A position the settings file holds; nothing when it lacks the key.
std::optional<int> KeptPosition(std::string_view key)
{
    // The key's text is read first so that a missing key gives nothing rather than the default
    // integer, which lets AudioListPosition tell an absent key from a kept position.
    if (ReadSettingText(keys::kJoin, key, "").empty()) {
        return std::nullopt;
    }
    return ReadSettingInt(keys::kJoin, key, keys::kJoinDefault);
}

// An audio list, whose positions a file written before "Same as source"
// headed it keeps under another key.
void RestoreAudio(QComboBox& list, std::string_view key, std::string_view keyBefore)
{
    // AudioListPosition decides which of the two kept positions, either possibly absent, sets the
    // index.
    list.setCurrentIndex(AudioListPosition(KeptPosition(key), KeptPosition(keyBefore)));
}

// The list part of the folder field is kept sorted, duplicates included.
void InsertSorted(QComboBox& field, const QString& folder)
{
    // A linear, case-insensitive scan that assumes the list is already sorted. Using <= 0 puts a
    // new folder after any equal entries: for "C:\a", "C:\b", inserting "C:\B" passes both and
    // goes in at position 2.
    int position = 0;
    while (position < field.count() && QString::compare(field.itemText(position), folder, Qt::CaseInsensitive) <= 0) {
        ++position;
    }
    field.insertItem(position, folder);
}

}  // namespace

// Only references are kept, so the dialog and the texts must outlive the panel. Controls are
// looked up on each use, so they only need to exist once a method runs.
OutputPanel::OutputPanel(TemplateDialog& dialog, const MainWindowTexts& texts) : dialog_(dialog), texts_(texts) {}

// The output folder field is also reached through here, since it is a combo box too.
QComboBox& OutputPanel::List(MainControl id) const
{
    return *dialog_.control<QComboBox>(id);
}

QCheckBox& OutputPanel::KeepDateBox() const
{
    return *dialog_.control<QCheckBox>(MainControl::KeepDate);
}

QCheckBox& OutputPanel::CopyFitBox() const
{
    return *dialog_.control<QCheckBox>(MainControl::CopyFit);
}

void OutputPanel::FillAndRestore(const QString& sameAsSource)
{
    // Saving is off while the lists are filled and restored, so setting a position does not write
    // it straight back. It is turned on again at the end.
    saveOnChange_ = false;
    showingJob_ = false;
    const std::string folder = ReadSettingText(keys::kPath, keys::kPathName, "");
    // offeredFolder_ is set only when no folder was kept. MakeOfferedFolder later compares against
    // it.
    if (folder.empty()) {
        offeredFolder_ = UserVideosFolder();
    }
    const std::string shown = folder.empty() ? offeredFolder_ : folder;
    List(MainControl::OutputFolder).setEditText(QDir::toNativeSeparators(QString::fromStdString(shown)));

    QComboBox& format = List(MainControl::FormatList);
    // The format list gets a single entry and no same-as-source head. Its changes are not
    // connected, and Save does not write it.
    format.addItem(QString::fromUtf8(kVideoFormatEntry.data(), static_cast<qsizetype>(kVideoFormatEntry.size())));
    Restore(format, keys::kJoinFormat);

    // Same-as-source heads every list but the format's.
    const std::optional<QString> entry = sameAsSource;
    Fill(List(MainControl::SizeList), entry, kFrameSizeEntries);
    Restore(List(MainControl::SizeList), keys::kJoinSize);
    Fill(List(MainControl::FrameRateList), entry, kFrameRateEntries);
    Restore(List(MainControl::FrameRateList), keys::kJoinFramerate);
    Fill(List(MainControl::QualityList), entry, kVideoQualityEntries);
    Restore(List(MainControl::QualityList), keys::kJoinQuality);
    Fill(List(MainControl::SampleRateList), entry, kSampleRateEntries);
    RestoreAudio(List(MainControl::SampleRateList), keys::kJoinAudioSampleRate, keys::kJoinSamplerate);
    Fill(List(MainControl::AudioQualityList), entry, kAudioQualityEntries);
    RestoreAudio(List(MainControl::AudioQualityList), keys::kJoinAudioBitRate, keys::kJoinAudioquality);
    KeepDateBox().setChecked(
        IsFlagOn(ReadSettingText(keys::kOutput, keys::kOutputKeepDate, keys::kOutputKeepDateDefault)));
    CopyFitBox().setChecked(
        IsFlagOn(ReadSettingText(keys::kOutput, keys::kOutputCopyFit, keys::kOutputCopyFitDefault)));
    // connected_ stops a second call from connecting the handlers twice. Using the dialog as
    // context drops the connections when the dialog goes.
    if (!connected_) {
        connected_ = true;
        // This writes only when saveOnChange_ is on, so not during a fill, a restore or while a
        // job's settings are shown.
        const auto saveChange = [this] {
            if (saveOnChange_) {
                Save();
            }
        };
        // The listener is called even when saving is skipped, so an open preview follows a job's
        // shown settings as well. The keep-date box only saves.
        const auto choiceChange = [this, saveChange] {
            saveChange();
            if (choiceChanged_) {
                choiceChanged_();
            }
        };
        for (const MainControl id : {MainControl::QualityList, MainControl::SizeList, MainControl::FrameRateList,
                                     MainControl::AudioQualityList, MainControl::SampleRateList}) {
            QObject::connect(&List(id), &QComboBox::currentIndexChanged, &dialog_, choiceChange);
        }
        QObject::connect(&KeepDateBox(), &QCheckBox::toggled, &dialog_, saveChange);
        QObject::connect(&CopyFitBox(), &QCheckBox::toggled, &dialog_, choiceChange);
    }
    saveOnChange_ = true;
}

void OutputPanel::ShowJobSettings(const JobSettings& settings)
{
    // With showingJob_ set, Save returns at once, so nothing shown here overwrites the user's kept
    // choices.
    saveOnChange_ = false;
    showingJob_ = true;
    const PanelEntries entries = PanelEntriesFor(settings);
    // Same-as-source heads each list at 0, the table's entries follow it.
    const auto show = [this](MainControl id, const std::optional<int>& entry) {
        // For example, a frame size entry of 2 selects index 3. Nothing selects -1, which leaves
        // the list without a selection.
        List(id).setCurrentIndex(entry ? *entry + 1 : -1);
    };
    show(MainControl::QualityList, entries.videoQuality);
    show(MainControl::SizeList, entries.frameSize);
    show(MainControl::FrameRateList, entries.frameRate);
    show(MainControl::AudioQualityList, entries.audioQuality);
    show(MainControl::SampleRateList, entries.sampleRate);
    KeepDateBox().setChecked(settings.keepSourceDate);
    CopyFitBox().setChecked(settings.copyFitting);
}

void OutputPanel::ShowOwnChoices()
{
    // Without this early return, the user's current choices would be reset from the settings file
    // for no reason.
    if (!showingJob_) {
        return;
    }
    // saveOnChange_ is still off here, so these restores write nothing, though each change still
    // reaches the listener. Saving resumes only after showingJob_ is cleared.
    Restore(List(MainControl::SizeList), keys::kJoinSize);
    Restore(List(MainControl::FrameRateList), keys::kJoinFramerate);
    Restore(List(MainControl::QualityList), keys::kJoinQuality);
    RestoreAudio(List(MainControl::SampleRateList), keys::kJoinAudioSampleRate, keys::kJoinSamplerate);
    RestoreAudio(List(MainControl::AudioQualityList), keys::kJoinAudioBitRate, keys::kJoinAudioquality);
    KeepDateBox().setChecked(
        IsFlagOn(ReadSettingText(keys::kOutput, keys::kOutputKeepDate, keys::kOutputKeepDateDefault)));
    CopyFitBox().setChecked(
        IsFlagOn(ReadSettingText(keys::kOutput, keys::kOutputCopyFit, keys::kOutputCopyFitDefault)));
    showingJob_ = false;
    saveOnChange_ = true;
}

void OutputPanel::Save() const
{
    if (showingJob_) {
        return;
    }
    // -1 is written for a list without a selection, and Restore reads it back as no selection.
    WriteSettingInt(keys::kJoin, keys::kJoinQuality, List(MainControl::QualityList).currentIndex());
    WriteSettingInt(keys::kJoin, keys::kJoinSize, List(MainControl::SizeList).currentIndex());
    WriteSettingInt(keys::kJoin, keys::kJoinFramerate, List(MainControl::FrameRateList).currentIndex());
    WriteSettingInt(keys::kJoin, keys::kJoinAudioBitRate, List(MainControl::AudioQualityList).currentIndex());
    WriteSettingInt(keys::kJoin, keys::kJoinAudioSampleRate, List(MainControl::SampleRateList).currentIndex());
    WriteSettingText(keys::kOutput, keys::kOutputKeepDate, KeepDateBox().isChecked() ? "1" : "0");
    WriteSettingText(keys::kOutput, keys::kOutputCopyFit, CopyFitBox().isChecked() ? "1" : "0");
}

void OutputPanel::ChooseFolder()
{
    // An empty result means the picker was cancelled.
    const QString chosen = Shell().pickFolder(nullptr, Text(texts_.chooseFolderTitle));
    if (chosen.isEmpty()) {
        return;
    }
    const std::string path = QDir::fromNativeSeparators(chosen).toStdString();
    // A missing folder shows its message but does not return. The write test that follows decides
    // whether the folder is taken.
    if (!FileSystem().exists(path)) {
        ShowMessageBox(&dialog_, Text(texts_.chosenFolderMissing));
    }
    if (!CanCreateFileIn(path)) {
        ShowMessageBox(&dialog_, Text(texts_.chosenFolderUnwritable));
        return;
    }
    const QString folder = QDir::toNativeSeparators(chosen);
    // Inserted without checking for an equal entry, unlike RememberFolder. The setting is written
    // before the field shows the folder.
    InsertSorted(List(MainControl::OutputFolder), folder);
    WriteSettingText(keys::kPath, keys::kPathName, folder.toStdString());
    List(MainControl::OutputFolder).setEditText(folder);
}

void OutputPanel::OpenFolder() const
{
    // The field's window parents any warning, and the folder is the field's current text.
    OpenFolderOrWarn(List(MainControl::OutputFolder).window(), OutputFolderText(), FolderWarnings(texts_));
}

void OutputPanel::RememberFolder(const QString& folder)
{
    QComboBox& field = List(MainControl::OutputFolder);
    WriteSettingText(keys::kPath, keys::kPathName, folder.toStdString());
    // With its default flags, findText matches exact, case-sensitive text. Only an absent folder
    // is inserted and shown, though the setting is always written.
    if (field.findText(folder) < 0) {
        InsertSorted(field, folder);
        field.setEditText(folder);
    }
}

QString OutputPanel::OutputFolderText() const
{
    return List(MainControl::OutputFolder).currentText();
}

void OutputPanel::MakeOfferedFolder(const std::string& folder) const
{
    // Only the folder offered at first start is created, and only when it is missing. If the user
    // typed any other folder, this returns at once.
    if (offeredFolder_.empty() || folder != offeredFolder_ || FileSystem().exists(folder)) {
        return;
    }
    // A folder that cannot be made is reported by the job's folder check.
    std::error_code ignored;
    // The error_code overload does not throw, and its error is deliberately not examined.
    std::filesystem::create_directories(folder, ignored);
}

std::optional<FrameSize> OutputPanel::FrameSizeChoice() const
{
    const QComboBox& sizes = List(MainControl::SizeList);
    // Index 0 is same-as-source and maps to "0*0". Any other index, including no selection, passes
    // the list's own text to ParseFrameSize.
    const QString text = sizes.currentIndex() == 0 ? QStringLiteral("0*0") : sizes.currentText();
    std::optional<FrameSize> size = ParseFrameSize(text.toStdString());
    if (!size) {
        // The message is shown here, and the empty result still goes to the caller, which must
        // stop on it.
        ShowMessageBox(&dialog_, Text(texts_.noFrameSize));
    }
    return size;
}

PanelTexts OutputPanel::ChoiceTexts() const
{
    PanelTexts texts;
    texts.videoQuality = List(MainControl::QualityList).currentText().toStdString();
    texts.videoQualityIsSource = List(MainControl::QualityList).currentIndex() == 0;
    texts.frameSize = List(MainControl::SizeList).currentText().toStdString();
    texts.frameSizeIsSource = List(MainControl::SizeList).currentIndex() == 0;
    // The frame rate has no same-as-source flag, unlike the other lists. The format list is not
    // read at all.
    texts.frameRate = List(MainControl::FrameRateList).currentText().toStdString();
    texts.audioQuality = List(MainControl::AudioQualityList).currentText().toStdString();
    texts.audioQualityIsSource = List(MainControl::AudioQualityList).currentIndex() == 0;
    texts.sampleRate = List(MainControl::SampleRateList).currentText().toStdString();
    texts.sampleRateIsSource = List(MainControl::SampleRateList).currentIndex() == 0;
    texts.keepSourceDate = KeepDateBox().isChecked();
    texts.copyFitting = CopyFitBox().isChecked();
    return texts;
}
