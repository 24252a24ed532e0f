#include "cli/cli_command.h"
#include "cli/output_file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("tessary-output-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        target = folder / "out.pdf";
        std::ofstream(target) << "old";
    }
    void TearDown() override { fs::remove_all(folder); }

    // Only the target itself may be left in the folder.
    void expectOnlyTargetWith(const std::string& content) {
        EXPECT_EQ(contentOf(target), content);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1);
    }

    fs::path folder;
    fs::path target;
};

TEST_F(OutputFileTest, WritesWholeOrLeavesTheOldFile) {
    WriteOutputFile(target.string(), [](const std::string& tempPath, std::string&) {
        std::ofstream(tempPath) << "new";
        return true;
    });
    expectOnlyTargetWith("new");

    // A writer that fails, or throws, halfway leaves the old file and no temporary file.
    EXPECT_THROW(WriteOutputFile(target.string(),
                                 [](const std::string& tempPath, std::string& error) {
                                     std::ofstream(tempPath) << "ha";
                                     error = "the page does not fit";
                                     return false;
                                 }),
                 CliFailure);
    expectOnlyTargetWith("new");
    EXPECT_THROW(WriteOutputFile(target.string(),
                                 [](const std::string& tempPath, std::string&) -> bool {
                                     std::ofstream(tempPath) << "ha";
                                     throw std::runtime_error("out of paper");
                                 }),
                 std::runtime_error);
    expectOnlyTargetWith("new");

    WriteOutputBytes(target.string(), "bytes");
    expectOnlyTargetWith("bytes");
}

TEST_F(OutputFileTest, UnwritablePlacesThrowWithTheReason) {
    try {
        WriteOutputBytes((folder / "no-such" / "out.pdf").string(), "x");
        FAIL() << "no failure";
    } catch (const CliFailure& failure) {
        EXPECT_NE(std::string(failure.what()).find("no-such"), std::string::npos) << failure.what();
    }
    EXPECT_THROW(WriteOutputBytes(folder.string(), "x"), CliFailure);
    EXPECT_THROW(WriteOutputBytes("", "x"), CliFailure);

    // A read-only file in a writable folder is kept as it is, like a folder.
    WriteOutputBytes(target.string(), "kept");
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    try {
        WriteOutputBytes(target.string(), "x");
        FAIL() << "a read-only file was replaced";
    } catch (const CliFailure& failure) {
        EXPECT_NE(std::string(failure.what()).find("is read-only"), std::string::npos)
            << failure.what();
    }
    expectOnlyTargetWith("kept");
}

} // namespace
