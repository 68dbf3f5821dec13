// SPDX-License-Identifier: GPL-2.0-or-later
// The file list's rows: what a row is given comes back, removing rows keeps
// the others whole, and the files of a job find their rows by path.

#include <gtest/gtest.h>

#include <QItemSelectionModel>

#include <cstdint>
#include <string>
#include <vector>

#include "controls/CheckListView.h"
#include "ui/filelist/FileList.h"

namespace {

ListedFile File(const QString& path, std::int64_t durationMs, const QString& status, const FileKey& key = {})
{
    ListedFile file;
    file.path = path;
    file.durationMs = durationMs;
    file.status = status;
    file.key = key;
    return file;
}

class FileListTest : public ::testing::Test {
protected:
    void Select(const std::vector<int>& rows)
    {
        for (const int row : rows) {
            list_.selectionModel()->select(list_.model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    CheckListView list_;
    FileList files_{list_};
};

}  // namespace

// A row keeps its path and length apart from the name it shows; its key
// spots the file again, and a row without one stands for its plain path.
TEST_F(FileListTest, RowsGiveBackWhatTheyWereGiven)
{
    struct Case {
        ListedFile file;
        std::string name;  // shown
        FileKey key;       // for spotting the file again
    };
    const Case cases[] = {
        {File("/videos/a.mp4", 61000, "Ready", {"/videos/a.mp4", "2049:17"}), "a.mp4", {"/videos/a.mp4", "2049:17"}},
        {File("/videos/deep/../b.mkv", 0, "Failed"), "b.mkv", {"/videos/b.mkv", ""}},
        {File("c.avi", 1500, ""), "c.avi", {"c.avi", ""}},
    };
    ListedFile silent = cases[1].file;  // the source's rates, for the job's size estimate
    silent.videoBitRate = 2'000'000;
    silent.hasAudio = false;
    ListedFile withSound = cases[2].file;
    withSound.audioBitRate = 96'000;
    files_.AppendRow(cases[0].file);
    files_.AppendRow(silent);
    files_.AppendRow(withSound);
    files_.SetChecked(1, false);
    ASSERT_EQ(files_.RowCount(), 3);
    const std::vector<FileKey> keys = files_.Keys();
    for (int row = 0; row < 3; ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files_.Path(row), c.file.path);
        EXPECT_EQ(files_.Status(row), c.file.status);
        EXPECT_EQ(list_.GetItemText(row, 0).toStdString(), c.name);
        EXPECT_EQ(keys[static_cast<std::size_t>(row)].path, c.key.path);
        EXPECT_EQ(keys[static_cast<std::size_t>(row)].identity, c.key.identity);
        const ChosenFile chosen = files_.Chosen(row);
        EXPECT_EQ(chosen.path, c.file.path.toStdString());
        EXPECT_EQ(chosen.durationMs, c.file.durationMs);
    }
    EXPECT_EQ(files_.Chosen(0).videoBitRate, 0);
    EXPECT_TRUE(files_.Chosen(0).hasAudio);
    EXPECT_EQ(files_.Chosen(1).videoBitRate, 2'000'000);
    EXPECT_FALSE(files_.Chosen(1).hasAudio);
    EXPECT_EQ(files_.Chosen(2).audioBitRate, 96'000);
    EXPECT_EQ(files_.CheckedRows(), (std::vector<int>{0, 2}));
    // No row (the list's current row when it has none): no file.
    EXPECT_EQ(files_.Path(-1), QString());
    EXPECT_EQ(files_.Chosen(-1).durationMs, 0);
}

// The rows left keep their own path, length, status and check, and the row
// in the first removed one's place is selected.
TEST_F(FileListTest, RemovingSelectedRowsKeepsTheOthersWhole)
{
    for (int row = 0; row < 5; ++row) {
        files_.AppendRow(File(QStringLiteral("/v/%1.mp4").arg(row), 1000 * (row + 1), QStringLiteral("s%1").arg(row)));
    }
    files_.SetChecked(2, false);
    Select({1, 3});
    ASSERT_TRUE(files_.RemoveSelectedRows());
    const std::vector<int> kept = {0, 2, 4};
    ASSERT_EQ(files_.RowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        const int was = kept[static_cast<std::size_t>(row)];
        EXPECT_EQ(files_.Path(row), QStringLiteral("/v/%1.mp4").arg(was)) << row;
        EXPECT_EQ(files_.Chosen(row).durationMs, 1000 * (was + 1)) << row;
        EXPECT_EQ(files_.Status(row), QStringLiteral("s%1").arg(was)) << row;
        EXPECT_EQ(files_.IsChecked(row), was != 2) << row;
    }
    const QModelIndexList selected = list_.selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].row(), 1);

    list_.clearSelection();
    EXPECT_FALSE(files_.RemoveSelectedRows());
    EXPECT_EQ(files_.RowCount(), 3);
}

// Each path takes the first of its rows no earlier path took: a job that
// lists one file twice gets both rows, a third time none.
TEST_F(FileListTest, RowsOfPathsTakeEachRowOnce)
{
    for (const char* path : {"/v/a.mp4", "/v/b.mp4", "/v/a.mp4", "/v/c.mp4"}) {
        files_.AppendRow(File(QString::fromUtf8(path), 1000, QString()));
    }
    EXPECT_EQ(files_.RowsOf({"/v/a.mp4", "/v/c.mp4", "/v/a.mp4", "/v/a.mp4", "/v/gone.mp4"}),
              (std::vector<int>{0, 3, 2, -1, -1}));
    EXPECT_TRUE(files_.RowsOf({}).empty());
}
