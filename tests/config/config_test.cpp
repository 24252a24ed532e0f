#include "data/config.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class ConfigFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tessary-config-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        m_file = (m_folder / kConfigFileName).string();
    }
    void TearDown() override {
        std::error_code error;
        fs::permissions(m_folder, fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(m_folder, error);
    }

    void write(const std::string& text) const { std::ofstream(m_file, std::ios::binary) << text; }
    std::string read() const {
        std::ifstream in(m_file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::set<std::string> entries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    fs::path m_folder;
    std::string m_file;
};

TConfig sampleConfig() {
    TConfig config;
    config.LastUser = "zoë";
    config.Server = "records.local";
    config.Port = "12121";
    auto tree = std::make_unique<TTree>();
    tree->Name = "vstOSPPorts";
    tree->AddColumn({0, 1, 90, true});
    tree->AddColumn({1, 0, -1, false});
    config.AddTree(std::move(tree));
    auto empty = std::make_unique<TTree>();
    empty->Name = "vstTraffic";
    config.AddTree(std::move(empty));
    return config;
}

const char* const kSampleText = R"({
  "LastUser": "zoë",
  "Server": "records.local",
  "Port": "12121",
  "TreeArray": [
    {
      "Name": "vstOSPPorts",
      "ColArray": [
        {
          "Index": 0,
          "Position": 1,
          "Width": 90,
          "Visible": true
        },
        {
          "Index": 1,
          "Position": 0,
          "Width": -1,
          "Visible": false
        }
      ]
    },
    {
      "Name": "vstTraffic",
      "ColArray": []
    }
  ]
}
)";

void expectSameColumns(const TTree& tree, const std::vector<TCol>& expected) {
    ASSERT_EQ(tree.ColumnCount(), static_cast<int>(expected.size())) << tree.Name;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const TCol& column = tree.ColArray[i];
        EXPECT_EQ(column.Index, expected[i].Index) << tree.Name << " column " << i;
        EXPECT_EQ(column.Position, expected[i].Position) << tree.Name << " column " << i;
        EXPECT_EQ(column.Width, expected[i].Width) << tree.Name << " column " << i;
        EXPECT_EQ(column.Visible, expected[i].Visible) << tree.Name << " column " << i;
    }
}

TEST_F(ConfigFile, FirstRunWithoutFile_StartsEmptyAndSavesEmptyEntries) {
    TConfig config;
    EXPECT_FALSE(config.Load(m_file));
    EXPECT_EQ(config.LastUser, "");
    EXPECT_EQ(config.Server, "");
    EXPECT_EQ(config.Port, "");
    EXPECT_TRUE(config.TreeArray.empty());

    config.LastUser = "admin";
    ASSERT_TRUE(config.Save(m_file));
    EXPECT_EQ(read(), "{\n  \"LastUser\": \"admin\",\n  \"Server\": \"\",\n  \"Port\": \"\",\n"
                      "  \"TreeArray\": []\n}\n");
}

TEST_F(ConfigFile, Save_WritesKeysInFixedOrderAndLoadsBackTheSame) {
    ASSERT_TRUE(sampleConfig().Save(m_file));
    EXPECT_EQ(read(), kSampleText);

    TConfig loaded;
    ASSERT_TRUE(loaded.Load(m_file));
    EXPECT_EQ(loaded.LastUser, "zoë");
    EXPECT_EQ(loaded.Server, "records.local");
    EXPECT_EQ(loaded.Port, "12121");
    ASSERT_EQ(loaded.TreeArray.size(), 2u);
    EXPECT_EQ(loaded.TreeArray[0]->Name, "vstOSPPorts");
    expectSameColumns(*loaded.TreeArray[0], {{0, 1, 90, true}, {1, 0, -1, false}});
    EXPECT_EQ(loaded.TreeArray[1]->Name, "vstTraffic");
    EXPECT_EQ(loaded.TreeArray[1]->ColumnCount(), 0);

    ASSERT_TRUE(loaded.Save(m_file));
    EXPECT_EQ(read(), kSampleText);
}

TEST_F(ConfigFile, Save_TextThatIsNotUtf8StillWritesTheFile) {
    TConfig config;
    config.LastUser = "bad\xff";
    ASSERT_TRUE(config.Save(m_file));
    TConfig loaded;
    ASSERT_TRUE(loaded.Load(m_file));
    EXPECT_EQ(loaded.LastUser, "bad\xef\xbf\xbd");
}

TEST_F(ConfigFile, Load_KeepsServerAndPortThroughARun) {
    write(R"({"Server": "10.1.2.3", "Port": "8080", "LastUser": "bob", "TreeArray": []})");
    TConfig config;
    ASSERT_TRUE(config.Load(m_file));
    config.LastUser = "carol";
    ASSERT_TRUE(config.Save(m_file));

    TConfig again;
    ASSERT_TRUE(again.Load(m_file));
    EXPECT_EQ(again.Server, "10.1.2.3");
    EXPECT_EQ(again.Port, "8080");
    EXPECT_EQ(again.LastUser, "carol");
}

TEST_F(ConfigFile, Load_IgnoresCommentsOutsideStrings) {
    write(R"(// written by hand
{
  // the last login
  "LastUser": "a//b /* kept */",
  /* both connection
     entries */
  "Server": "http://host/x",
  "Port": /* inline */ "1",
  "TreeArray": [
    // one grid
    {"Name": "vstPatch", "ColArray": [{"Index": 2, "Position": 3, "Width": 40, "Visible": false}]}
  ]
}
// trailing
)");
    TConfig config;
    ASSERT_TRUE(config.Load(m_file));
    EXPECT_EQ(config.LastUser, "a//b /* kept */");
    EXPECT_EQ(config.Server, "http://host/x");
    EXPECT_EQ(config.Port, "1");
    ASSERT_EQ(config.TreeArray.size(), 1u);
    EXPECT_EQ(config.TreeArray[0]->Name, "vstPatch");
    expectSameColumns(*config.TreeArray[0], {{2, 3, 40, false}});
}

TEST_F(ConfigFile, Load_SkipsWrongTypesFieldByFieldAndUnknownKeys) {
    write(R"({
  "LastUser": 42,
  "Server": null,
  "Port": ["x"],
  "Theme": "dark",
  "TreeArray": [
    "not a tree",
    {"Name": 7, "ColArray": [{"Index": 1}]},
    {"Name": "vstIFC", "Extra": true, "ColArray": [
      {"Index": 1, "Position": 2, "Width": "80", "Visible": false},
      {"Index": 1.5, "Position": 4294967296, "Width": 30, "Visible": "no"},
      {"Index": -3, "Position": -2147483648, "Width": 2147483647},
      17
    ]},
    {"Name": "vstSYS", "ColArray": {"Index": 0}}
  ]
})");
    TConfig config;
    config.LastUser = "before";
    config.Server = "srv";
    ASSERT_TRUE(config.Load(m_file));
    EXPECT_EQ(config.LastUser, "before");
    EXPECT_EQ(config.Server, "srv");
    EXPECT_EQ(config.Port, "");
    // A tree without a text name could never be found, so it is dropped.
    ASSERT_EQ(config.TreeArray.size(), 2u);
    EXPECT_EQ(config.TreeArray[0]->Name, "vstIFC");
    expectSameColumns(*config.TreeArray[0],
                      {{1, 2, 0, false}, {0, 0, 30, true}, {-3, -2147483648, 2147483647, true}});
    EXPECT_EQ(config.TreeArray[1]->Name, "vstSYS");
    EXPECT_EQ(config.TreeArray[1]->ColumnCount(), 0);
}

TEST_F(ConfigFile, Load_UnparseableFileLeavesObjectAsItWas) {
    const char* const broken[] = {
        R"({"LastUser": "x", "TreeArray": [)",
        R"(["LastUser", "x"])",
        R"("just text")",
        R"({"LastUser": "x"} trailing)",
        "",
    };
    for (const char* text : broken) {
        write(text);
        TConfig config = sampleConfig();
        EXPECT_FALSE(config.Load(m_file)) << text;
        EXPECT_EQ(config.LastUser, "zoë") << text;
        ASSERT_EQ(config.TreeArray.size(), 2u) << text;
        EXPECT_EQ(config.TreeArray[0]->ColumnCount(), 2) << text;
    }
}

TEST_F(ConfigFile, Load_ReplacesTreesWithThoseOfTheFile) {
    write(R"({"TreeArray": [{"Name": "vstUsers", "ColArray": []}]})");
    TConfig config = sampleConfig();
    ASSERT_TRUE(config.Load(m_file));
    ASSERT_EQ(config.TreeArray.size(), 1u);
    EXPECT_EQ(config.TreeArray[0]->Name, "vstUsers");
    EXPECT_EQ(config.LastUser, "zoë");
}

TEST_F(ConfigFile, Save_LeavesNoTempFileAndKeepsPermissions) {
    write("{}");
    ::chmod(m_file.c_str(), 0640);
    ASSERT_TRUE(sampleConfig().Save(m_file));
    EXPECT_EQ(entries(), std::set<std::string>{kConfigFileName});
    struct stat info {};
    ASSERT_EQ(::stat(m_file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(read(), kSampleText);
}

TEST_F(ConfigFile, Save_ThroughSymlinkUpdatesTheLinkedFile) {
    const fs::path real = m_folder / "real.json";
    std::ofstream(real) << "{}";
    fs::create_symlink(real, m_file);
    ASSERT_TRUE(sampleConfig().Save(m_file));
    EXPECT_TRUE(fs::is_symlink(m_file));
    EXPECT_EQ(read(), kSampleText);
}

TEST_F(ConfigFile, Save_FailedWriteLeavesOldFileIntact) {
    const std::string old = R"({"LastUser": "old"})";
    write(old);
    TConfig big = sampleConfig();
    big.LastUser = std::string(4096, 'u');

    // A file-size limit makes the write stop part-way, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool saved_ok = big.Save(m_file);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(read(), old);
    EXPECT_EQ(entries(), std::set<std::string>{kConfigFileName});
}

TEST_F(ConfigFile, Save_FailsWithoutHarmWhenTheTargetCannotBeReplaced) {
    // The target name taken by a folder: the rename cannot complete.
    fs::create_directory(m_file);
    std::ofstream(fs::path(m_file) / "inside") << "x";
    EXPECT_FALSE(sampleConfig().Save(m_file));
    EXPECT_TRUE(fs::is_directory(m_file));
    EXPECT_TRUE(fs::exists(fs::path(m_file) / "inside"));
    EXPECT_EQ(entries(), std::set<std::string>{kConfigFileName});

    // A folder that does not exist.
    EXPECT_FALSE(sampleConfig().Save((m_folder / "missing" / kConfigFileName).string()));
}

TEST_F(ConfigFile, Save_IntoReadOnlyFolderFailsAndKeepsFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const std::string old = R"({"LastUser": "old"})";
    write(old);
    fs::permissions(m_folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(sampleConfig().Save(m_file));
    fs::permissions(m_folder, fs::perms::owner_all);
    EXPECT_EQ(read(), old);
    EXPECT_EQ(entries(), std::set<std::string>{kConfigFileName});
}

TEST(ConfigTrees, FindTree_IsExactCaseSensitiveFirstMatch) {
    TConfig config;
    for (const char* name : {"vstOSP", "vstosp", "vstOSP"}) {
        auto tree = std::make_unique<TTree>();
        tree->Name = name;
        config.AddTree(std::move(tree));
    }
    EXPECT_EQ(config.FindTree("vstOSP"), config.TreeArray[0].get());
    EXPECT_EQ(config.FindTree("vstosp"), config.TreeArray[1].get());
    EXPECT_EQ(config.FindTree("VSTOSP"), nullptr);
    EXPECT_EQ(config.FindTree("vstOS"), nullptr);
    EXPECT_EQ(config.FindTree("vstOSP "), nullptr);
    EXPECT_EQ(config.AddTree(nullptr), nullptr);
    EXPECT_EQ(config.TreeArray.size(), 3u);
}

// How grids store their layouts: find the tree by grid name, add it only when missing.
TTree& storeLayout(TConfig& config, const std::string& gridName, const std::vector<TCol>& columns) {
    TTree* tree = config.FindTree(gridName);
    if (!tree) {
        auto created = std::make_unique<TTree>();
        created->Name = gridName;
        tree = config.AddTree(std::move(created));
    }
    tree->ClearColumns();
    for (const TCol& column : columns)
        tree->AddColumn(column);
    return *tree;
}

TEST_F(ConfigFile, GridsWithTheSameNameShareOneTree) {
    TConfig config;
    TTree& first = storeLayout(config, "vstPorts", {{0, 0, 50, true}, {1, 1, 60, true}});
    TTree& second = storeLayout(config, "vstPorts", {{0, 1, 70, false}});
    EXPECT_EQ(&first, &second);
    ASSERT_TRUE(config.Save(m_file));

    TConfig loaded;
    ASSERT_TRUE(loaded.Load(m_file));
    ASSERT_EQ(loaded.TreeArray.size(), 1u);
    expectSameColumns(*loaded.TreeArray[0], {{0, 1, 70, false}});
}

} // namespace
