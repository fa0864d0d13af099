// Times one repair on the benchmark data of a folder (see make_bench_data)
// and reports its peak memory: the indexed engine in this process, the
// step-by-step engine in this process, the command-line program as a child
// process, or a plain pass that streams the same inputs once through the
// line files (and walks the table once) for comparison, or a plain read of
// the input files' bytes.
//
// Usage: bench_repairs_bench fast|reference|cli|stream|read backup|struct|table FOLDER
// Prints: repair run seconds peak-KiB
//
// Or times any program as a child process, its output sent away (run.sh
// runs every edition's program so, the Windows ones under Wine):
//   bench_repairs_bench exec PROGRAM [ARGS...]
// Prints: seconds peak-KiB (exit status 1 when the program failed)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/linefile.h"
#include "data/table.h"
#include "reference_engines.h"
#include "repairs/rebuild_struct.h"
#include "repairs/restore_backup.h"
#include "repairs/restore_table.h"

namespace {

using namespace tarvel;

struct Inputs {
    std::string image, backup, oldStruct, table;
};

const std::string kAttribute = "aModel";

int64_t lines = 0;
void CountLine() { ++lines; }

void Fast(const std::string& repair, const Inputs& in)
{
    if (repair == "backup") RestoreFromBackup(in.image, in.backup, CountLine);
    if (repair == "struct") RebuildStruct(in.image, in.oldStruct, CountLine);
    if (repair == "table") {
        TTable table;
        table.SetTableName(in.table);
        table.Open();
        RestoreFromTable(table, in.image, kAttribute, {nullptr, [](const std::string&) { CountLine(); }});
    }
}

void Reference(const std::string& repair, const Inputs& in)
{
    if (repair == "backup") reference::RestoreFromBackup(in.image, in.backup, CountLine);
    if (repair == "struct") reference::RebuildStruct(in.image, in.oldStruct, CountLine);
    if (repair == "table") {
        TTable table;
        table.SetTableName(in.table);
        table.Open();
        reference::RestoreFromTable(table, in.image, kAttribute, {nullptr, [](const std::string&) { CountLine(); }});
    }
}

// The same files read and written once, line by line, with no work on the lines.
void Stream(const std::string& repair, const Inputs& in)
{
    LineFile output, input, second;
    output.Bind(repair == "struct" ? StructOutputName(in.image) : ImageOutputName(in.image));
    input.Bind(in.image);
    input.OpenRead();
    output.Create();
    std::string line;
    if (repair == "table") {
        TTable table;
        table.SetTableName(in.table);
        table.Open();
        size_t bytes = 0;
        for (table.First(); !table.Eof(); table.Next())
            for (const char* field : {"UNO", "GROUP", "NAME", "TEXT"}) bytes += table.FieldByName(field).AsString().size();
        table.Close();
        if (bytes == 0) std::cerr << "empty table\n";
    } else {
        second.Bind(repair == "backup" ? in.backup : in.oldStruct);
        second.OpenRead();
        do second.ReadLine(line); while (!second.Eof());
        second.Close();
    }
    do {
        input.ReadLine(line);
        output.WriteLine(line);
        CountLine();
    } while (!input.Eof());
    input.Close();
    output.Close();
}

// The input files read whole with plain reads, nothing done with the bytes.
void PlainRead(const std::string& repair, const Inputs& in)
{
    std::vector<std::string> files = {in.image};
    if (repair == "backup") files.push_back(in.backup);
    if (repair == "struct") files.push_back(in.oldStruct);
    if (repair == "table") files.insert(files.end(), {in.table, in.table.substr(0, in.table.size() - 3) + "mdx"});
    std::vector<char> buffer(1 << 20);
    size_t bytes = 0;
    for (const std::string& file : files) {
        std::FILE* f = std::fopen(file.c_str(), "rb");
        if (!f) throw std::runtime_error("cannot open " + file);
        for (size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), f)) > 0;) bytes += got;
        std::fclose(f);
    }
    if (bytes == 0) std::cerr << "empty inputs\n";
}

// Runs a program with its standard output sent away; its peak memory comes
// from wait4. False when it failed.
bool RunChild(std::vector<std::string> args, long& peak)
{
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (!freopen("/dev/null", "w", stdout)) _exit(127);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    peak = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

#ifdef TARVEL_CLI_PATH
// Runs the command-line program and takes its peak memory from wait4.
long Cli(const std::string& repair, const Inputs& in)
{
    std::vector<std::string> args = {TARVEL_CLI_PATH};
    if (repair == "backup") args.insert(args.end(), {"restore-backup", "--image", in.image, "--backup", in.backup});
    if (repair == "struct") args.insert(args.end(), {"rebuild-struct", "--image", in.image, "--old-struct", in.oldStruct});
    if (repair == "table")
        args.insert(args.end(), {"restore-table", "--image", in.image, "--table", in.table, "--attribute", kAttribute});
    long peak = 0;
    if (!RunChild(args, peak)) std::cerr << "the command-line program failed\n";
    return peak;
}
#endif

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::string(argv[1]) == "exec") {
        const auto start = std::chrono::steady_clock::now();
        long peak = 0;
        const bool ran = RunChild(std::vector<std::string>(argv + 2, argv + argc), peak);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%.3f %ld\n", seconds, peak);
        return ran ? 0 : 1;
    }
    if (argc != 4) {
        std::cerr << "usage: " << argv[0] << " fast|reference|cli|stream|read backup|struct|table FOLDER\n";
        return 2;
    }
    const std::string run = argv[1], repair = argv[2], folder = argv[3];
    const Inputs in{folder + "/image.txt", folder + "/backup.txt", folder + "/struct.old", folder + "/other.dbf"};
    const auto start = std::chrono::steady_clock::now();
    long peak = 0;
    try {
        if (run == "fast") Fast(repair, in);
        else if (run == "reference") Reference(repair, in);
        else if (run == "stream") Stream(repair, in);
        else if (run == "read") PlainRead(repair, in);
#ifdef TARVEL_CLI_PATH
        else if (run == "cli") peak = Cli(repair, in);
#endif
        else {
            std::cerr << "unknown run " << run << '\n';
            return 2;
        }
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (run != "cli") {
        struct rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        peak = usage.ru_maxrss;
    }
    std::printf("%s %s %.3f %ld\n", repair.c_str(), run.c_str(), seconds, peak);
    return 0;
}
