// A line file's result: it appears whole or not at all. Its lines go into a
// temporary file beside its name, which Close flushes to the disk and renames
// over the name; until then the name stays held (see linefile.h).

#include "data/linefile.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <utility>

#include "data/bytestrings.h"
#include "data/errors.h"
#include "data/linefile_shared.h"
#include "data/syscalls.h"

namespace tarvel {

using namespace linefile;

namespace {

// Results being written whose name had nothing behind it: no lock can guard
// such a name, so this process keeps it as taken until the result is in place
// or dropped. Known by the folder's identity and the name in it.
struct TakenName {
    sys::FileId folder;
    std::string fileName;
    const void* owner = nullptr;  // the line file or TakenResultName that took it
    bool SameName(const TakenName& other) const { return folder == other.folder && fileName == other.fileName; }
};
std::vector<TakenName> takenNames;

std::optional<TakenName> TakenNameOf(const std::string& name, const void* owner = nullptr)
{
    const std::string folder = ExtractFilePath(name);
    sys::FileInfo info;
    if (sys::SystemCalls().Stat(folder.empty() ? "." : folder.c_str(), info) != 0) return std::nullopt;
    return TakenName{info.id, name.substr(folder.size()), owner};
}

// Allocates nothing, so that it can run while memory is short.
void ReleaseTakenNames(const void* owner) noexcept
{
    takenNames.erase(std::remove_if(takenNames.begin(), takenNames.end(),
                                    [owner](const TakenName& taken) { return taken.owner == owner; }),
                     takenNames.end());
}

// The temporary file's name: the result's with ".partial-" and six letters or
// digits, the result's part cut where the whole would pass the system's limit.
constexpr std::string_view kPartialMark = ".partial-";
constexpr size_t kUniquePart = 6;
constexpr size_t kMaxFileName = 255;
// The temporary file's name inside its private folder.
constexpr std::string_view kTemporaryFileName = "partial";

std::string TemporaryNameFor(const std::string& name, std::mt19937_64& random)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    const std::string folder = ExtractFilePath(name);
    std::string fileName = name.substr(folder.size());
    size_t kept = std::min(fileName.size(), kMaxFileName - kPartialMark.size() - kUniquePart);
    // Not inside a UTF-8 character: a file system that checks names refuses half of one.
    while (kept > 0 && kept < fileName.size() && (static_cast<unsigned char>(fileName[kept]) & 0xC0) == 0x80) --kept;
    fileName.resize(kept);
    std::string temporary = folder + fileName;
    temporary += kPartialMark;
    for (size_t i = 0; i < kUniquePart; ++i) temporary += kLetters[random() % (sizeof kLetters - 1)];
    return temporary;
}

bool IsUniqueLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

std::mt19937_64& RandomNames()
{
    static std::mt19937_64 random = [] {
        std::random_device device;
        const auto now = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        return std::mt19937_64((static_cast<uint64_t>(device()) << 32) ^ device() ^ now);
    }();
    return random;
}

}  // namespace

bool linefile::IsTakenResultName(const std::string& name)
{
    if (takenNames.empty()) return false;
    const auto key = TakenNameOf(name);
    return key && std::any_of(takenNames.begin(), takenNames.end(),
                              [&](const TakenName& taken) { return taken.SameName(*key); });
}

// A result is always a regular file that this run makes: a device, a pipe, a
// socket or a link to one, or a link that leads nowhere, standing at its name
// is refused before anything is opened, never written through. Only a
// regular file there, or a link to one, is replaced by the result.
sys::NameEntry LookAtResultName(const std::string& name)
{
    if (name.find('\0') != std::string::npos) throw EInOutError(kInvalidName);
    sys::NameEntry entry;
    if (sys::SystemCalls().LookAtName(name.c_str(), entry) != 0)
        throw EInOutError(sys::OpenFailureCode(sys::LastFailure(), name));
    if (entry.exists && entry.leadsTo != sys::FileKind::Regular)
        throw EInOutError(kAccessDenied);
    return entry;
}

// The permission bits of an earlier result that belongs to this user, where
// the name itself does too; otherwise none, and the result keeps the rights
// the system gave it as a new file of its folder. Never a set-ID or sticky
// bit: the result is a data file. An earlier result that nobody may write is
// not replaced, whoever runs: root would be let through by the system.
std::optional<uint32_t> LineFile::EarlierRights(sys::Handle earlier, const sys::NameEntry& entry) const
{
    if (earlier == sys::kNoHandle) return std::nullopt;
    sys::Calls& calls = sys::SystemCalls();
    sys::AccessRights rights;
    if (calls.RightsOf(earlier, rights) != 0) FailWith(sys::LastFailure());
    if ((rights.bits & 0222) == 0) throw EInOutError(kAccessDenied);
    if (entry.ownedByCaller && rights.ownedByCaller) return rights.bits & 0777;
    return std::nullopt;
}

void LineFile::StartResult()
{
    const sys::NameEntry entry = LookAtResultName(name_);
    const sys::Handle hold = OpenNamed(State::Writing);
    try {
        finalRights_ = EarlierRights(hold, entry);
        fd_ = CreateTemporary();
    } catch (...) {
        if (hold != sys::kNoHandle) sys::SystemCalls().Close(hold);
        identity_.reset();
        throw;
    }
    holdFd_ = hold;
    if (hold == sys::kNoHandle) {
        if (auto key = TakenNameOf(name_, this)) {
            takenNames.push_back(std::move(*key));
            nameTaken_ = true;
        }
    }
}

// On POSIX the file is made inside a private folder beside the name, with
// the rights the system gives any new file there: the umask, or the folder's
// default access list, which the private folder took over (a file made
// owner-only and opened up later would lose that list). Nobody else can
// reach it through the private folder until it is renamed out, whole.
sys::Handle LineFile::CreateTemporary()
{
    sys::Calls& calls = sys::SystemCalls();
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::string unique = TemporaryNameFor(name_, RandomNames());
        std::string folder;
        std::string candidate = unique;
        if (sys::kResultsInPrivateFolder) {
            if (calls.MakePrivateFolder(unique.c_str()) != 0) {
                const int err = sys::LastFailure();
                if (sys::IsAlreadyExists(err)) continue;
                throw EInOutError(sys::OpenFailureCode(err, name_));
            }
            folder = unique;
            candidate = unique + "/" + std::string(kTemporaryFileName);
        }
        const auto fail = [&](int code) {
            if (!folder.empty()) calls.RemoveFolder(folder.c_str());
            throw EInOutError(code);
        };
        const sys::Handle fd = calls.CreateNew(candidate.c_str());
        if (fd == sys::kNoHandle) {
            const int err = sys::LastFailure();
            if (folder.empty() && sys::IsAlreadyExists(err)) continue;
            fail(sys::OpenFailureCode(err, name_));
        }
        // Locked as an output is, so that no line file reads it before it is whole.
        if (calls.Lock(fd, sys::LockKind::Exclusive) != 0 && !sys::LocksUnsupported(sys::LastFailure())) {
            const int err = sys::LastFailure();
            calls.Close(fd);
            calls.Remove(candidate.c_str());
            fail(sys::IsLockConflict(err) ? kSharingViolation : sys::InOutCode(err));
        }
        temporaryName_ = std::move(candidate);
        temporaryFolder_ = std::move(folder);
        writtenOut_ = writtenBack_ = 0;
        return fd;
    }
    throw EInOutError(sys::InOutCode(sys::AlreadyExistsFailure()));
}

// Every step that can fail comes before the rename; once the result has its
// name, nothing is left that could make the run fail. Both files are closed
// before the rename, as a system may refuse to rename open files; the earlier
// result, let go at that moment, is still the one behind the name until the
// rename replaces it in one step.
void LineFile::PutResultInPlace()
{
    sys::Calls& calls = sys::SystemCalls();
    const auto fail = [&](int err) {
        DropResult();
        FailWith(err);
    };
    // The mode of the earlier result, now that every line is in. Best effort:
    // a file system that keeps no rights of its own (FAT on a memory stick)
    // refuses the change, and the run goes on there as before.
    if (finalRights_) calls.SetRights(fd_, *finalRights_);
    if (calls.FlushToDisk(fd_) != 0) fail(sys::LastFailure());
    const sys::Handle fd = std::exchange(fd_, sys::kNoHandle);
    if (calls.Close(fd) != 0) fail(sys::LastFailure());
    // With nothing there before, whatever came since is not replaced.
    const auto mode = holdFd_ != sys::kNoHandle ? sys::RenameMode::Replace : sys::RenameMode::NoReplace;
    if (holdFd_ != sys::kNoHandle) calls.Close(std::exchange(holdFd_, sys::kNoHandle));
    if (calls.Rename(temporaryName_.c_str(), name_.c_str(), mode) != 0) {
        const int err = sys::LastFailure();
        DropResult();
        // Something was planted at the name since the run began: it is not replaced.
        throw EInOutError(sys::IsAlreadyExists(err) ? kAccessDenied : sys::InOutCode(err));
    }
    temporaryName_.clear();
    // The result has its name; nothing left may fail the run. The folder's
    // flush makes the new name outlast a power cut: should it fail, the
    // disk fails, and the system still writes the name back on its own.
    if (!temporaryFolder_.empty()) calls.RemoveFolder(temporaryFolder_.c_str());
    temporaryFolder_.clear();
    calls.FlushFolder(ExtractFilePath(name_).c_str());
    DropResult();  // lets the name go; the temporary file is the result now
}

void LineFile::DropResult() noexcept
{
    sys::Calls& calls = sys::SystemCalls();
    if (fd_ != sys::kNoHandle) calls.Close(fd_);
    fd_ = sys::kNoHandle;
    if (!temporaryName_.empty()) calls.Remove(temporaryName_.c_str());
    temporaryName_.clear();
    if (!temporaryFolder_.empty()) calls.RemoveFolder(temporaryFolder_.c_str());
    temporaryFolder_.clear();
    if (holdFd_ != sys::kNoHandle) calls.Close(holdFd_);
    holdFd_ = sys::kNoHandle;
    if (nameTaken_) ReleaseTakenNames(this);
    nameTaken_ = false;
    state_ = State::Closed;
    ResetBuffer();
}

bool IsTemporaryResultName(std::string_view fileName)
{
    const size_t tail = kPartialMark.size() + kUniquePart;
    if (fileName.size() <= tail) return false;
    const std::string_view end = fileName.substr(fileName.size() - tail);
    return end.substr(0, kPartialMark.size()) == kPartialMark &&
           std::all_of(end.begin() + static_cast<std::ptrdiff_t>(kPartialMark.size()), end.end(), IsUniqueLetter);
}

void RefuseResultAmongInputs(const LineFile& result, std::initializer_list<const LineFile*> inputs,
                             const std::vector<sys::FileId>& otherInputs)
{
    const FileConcerned concerned(result.Name());
    RefuseResultAmongInputs(result.Identity(), inputs, otherInputs);
}

TakenResultName::TakenResultName(const std::string& name)
{
    if (auto key = TakenNameOf(name, this)) takenNames.push_back(std::move(*key));
}

TakenResultName::~TakenResultName() { ReleaseTakenNames(this); }

std::optional<sys::FileId> IdentityOfName(const std::string& name)
{
    sys::FileInfo info;
    if (sys::SystemCalls().Stat(name.c_str(), info) == 0) return info.id;
    const int err = sys::LastFailure();
    if (sys::LeadsNowhere(err)) return std::nullopt;
    throw EInOutError(sys::InOutCode(err));
}

void RefuseResultAmongInputs(const std::optional<sys::FileId>& id, std::initializer_list<const LineFile*> inputs,
                             const std::vector<sys::FileId>& otherInputs)
{
    if (!id) return;  // nothing there before the run: no input can be it
    bool same = std::find(otherInputs.begin(), otherInputs.end(), *id) != otherInputs.end();
    for (const LineFile* input : inputs) same = same || (input->IsOpen() && input->Identity() == id);
    if (same) throw EInOutError(kSharingViolation);
}

}  // namespace tarvel
