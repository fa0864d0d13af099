#ifdef _WIN32

#include "console_windows.h"

#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <iostream>
#include <streambuf>

#include "data/ansi_text.h"
#include "data/widechars.h"

namespace tarvel::cli {

namespace {

bool IsConsole(HANDLE handle)
{
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// A byte that starts no UTF-8 character, shown as its Windows-1251 character.
std::wstring FromWindows1251(char byte) { return sys::WideFromUtf8(AnsiToUtf8(std::string_view(&byte, 1))); }

// Collects what a stream writes and hands it to the system handle when the
// stream is flushed (and when the buffer is full). A write that fails, or a
// stream with no handle to write to, fails the stream, as a failed write of
// the C runtime does: the caller must not take a lost report for one given.
class HandleBuffer : public std::streambuf {
public:
    explicit HandleBuffer(DWORD which) : handle_(GetStdHandle(which)), console_(IsConsole(handle_))
    {
        setp(buffer_, buffer_ + sizeof buffer_);
    }

protected:
    int_type overflow(int_type c) override
    {
        if (!Flush(false)) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return Flush(false) ? 0 : -1; }

private:
    bool Flush(bool final)
    {
        pending_.append(pbase(), pptr());
        setp(buffer_, buffer_ + sizeof buffer_);
        if (pending_.empty()) return true;
        if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) {
            pending_.clear();
            return false;
        }
        if (console_) {
            const std::wstring text = ConsoleText(pending_, final);
            return text.empty() || WriteAll(text.data(), text.size(), sizeof(wchar_t));
        }
        const bool written = WriteAll(pending_.data(), pending_.size(), 1);
        pending_.clear();
        return written;
    }

    // Writes count units of the given size, going on after a part taken.
    bool WriteAll(const void* data, size_t count, size_t unit)
    {
        const auto* bytes = static_cast<const char*>(data);
        while (count > 0) {
            const auto want = static_cast<DWORD>(count);
            DWORD done = 0;
            const bool ok = unit == 1 ? WriteFile(handle_, bytes, want, &done, nullptr)
                                      : WriteConsoleW(handle_, bytes, want, &done, nullptr);
            if (!ok || done == 0 || done > want) return false;
            bytes += static_cast<size_t>(done) * unit;
            count -= done;
        }
        return true;
    }

    HANDLE handle_;
    bool console_;
    std::string pending_;
    char buffer_[4096];
};

}  // namespace

std::wstring ConsoleText(std::string& pending, bool final)
{
    std::wstring out;
    size_t i = 0;
    while (i < pending.size()) {
        const int length = Utf8SequenceLength(pending, i);
        if (length < 0 && !final) break;  // the rest comes with the next flush
        if (length <= 0) {
            out += FromWindows1251(pending[i]);
            ++i;
            continue;
        }
        out += sys::WideFromUtf8(std::string_view(pending).substr(i, static_cast<size_t>(length)));
        i += static_cast<size_t>(length);
    }
    pending.erase(0, i);
    return out;
}

void UseSystemStandardStreams()
{
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // Never destroyed: the streams are flushed once more after main returns.
    std::cout.rdbuf(new HandleBuffer(STD_OUTPUT_HANDLE));
    std::cerr.rdbuf(new HandleBuffer(STD_ERROR_HANDLE));
    std::cerr.setf(std::ios::unitbuf);
}

bool StandardErrorIsConsole() { return IsConsole(GetStdHandle(STD_ERROR_HANDLE)); }

std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv)
{
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) arguments.push_back(sys::Utf8FromWide(argv[i]));
    return arguments;
}

}  // namespace tarvel::cli

#endif  // _WIN32
