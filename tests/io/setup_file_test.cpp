// Set-up files on disk: a save replaces the old file whole or not at all.
#include "io/SetupFile.h"
#include "io/SetupWriter.h"

#include "setup_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Saves and loads set-up files in a scratch folder that SetUp makes and TearDown deletes for each
// test. Put plants the bytes that are there beforehand, the test calls SaveSetupFile or
// LoadSetupFile, and Contents shows what is on disk afterwards. Both helpers open in binary mode,
// so CR LF line ends are compared byte for byte. An empty error from a save means success.
class SetupFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and the process id keep tests that run at the same time in separate
        // folders.
        dir_ = fs::temp_directory_path() / (std::string("ifs_setup_") + info->name() + "_" +
                                            std::to_string(::getpid()));
        // Clears what an earlier run with the same process id may have left; a missing folder is
        // no error here.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string Contents(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void Put(const fs::path& p, const std::string& bytes)
    {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the caller goes on.
        std::ofstream(p, std::ios::binary) << bytes;
    }

    fs::path dir_;
};

TEST_F(SetupFileTest, SaveThenLoad)
{
    const fs::path file = dir_ / "spiral.txt";
    Put(file, "an older file");
    ASSERT_FALSE(SaveSetupFile(file, DefaultSetup()));
    EXPECT_EQ(Contents(file), WriteSetup(DefaultSetup()));
    const SetupReadResult r = LoadSetupFile(file);
    ASSERT_TRUE(r);
    EXPECT_EQ(WriteSetup(*r.setup), Contents(file));
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 1);
}

TEST_F(SetupFileTest, ARefusedSaveLeavesTheOldFile)
{
    const fs::path file = dir_ / "keep.txt";
    Put(file, "an older file");
    ::Setup bad = DefaultSetup();
    bad.brightness = std::numeric_limits<double>::infinity();
    const auto error = SaveSetupFile(file, bad);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->line(), 0);
    EXPECT_EQ(Contents(file), "an older file");
}

TEST_F(SetupFileTest, SavingIntoAMissingFolderFailsWithAMessage)
{
    const auto error = SaveSetupFile(dir_ / "no such folder" / "a.txt", DefaultSetup());
    ASSERT_TRUE(error);
    EXPECT_NE(error->Message().find("Cannot create"), std::string::npos) << error->Message();
}

TEST_F(SetupFileTest, LoadReportsAMissingFileAndARefusedOne)
{
    const SetupReadResult missing = LoadSetupFile(dir_ / "absent.txt");
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->line(), 0);
    EXPECT_NE(missing.error->Message().find("Cannot open the file"), std::string::npos);

    const fs::path file = dir_ / "notes.txt";
    Put(file, "frames\r\nmany\r\n");
    const SetupReadResult refused = LoadSetupFile(file);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->Message(), "Invalid numeric input (line 2)");
}

} // namespace
