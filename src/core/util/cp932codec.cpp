/*
 * Converts text between UTF-8 and CP932 through iconv. Each of the two public functions keeps a
 * thread-local IconvHandle, opened at the thread's first call, and passes its input to convert(),
 * which returns the whole converted text or nullopt, never a part.
 */
#include "util/cp932codec.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

namespace {

// One iconv descriptor per thread and direction: opening one costs more than
// converting a file name.
class IconvHandle {
public:
    IconvHandle(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~IconvHandle()
    {
        if (valid())
            iconv_close(m_cd);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    std::optional<std::string> convert(std::string_view in)
    {
        if (!valid())
            return std::nullopt;
        // The descriptor outlives the call, so it is put back into its initial state before each
        // text.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        // Ten bytes in get 24 bytes out. Ten half-width katakana in CP932 need 30 in UTF-8 and so
        // reach the E2BIG branch below.
        std::string out(in.size() * 2 + 4, '\0');
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char* outPtr = out.data();
        std::size_t outLeft = out.size();
        while (inLeft > 0) {
            if (iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1))
                continue;
            if (errno != E2BIG)
                return std::nullopt;
            // Growing may move the buffer, so the position is kept as an offset.
            const auto used = static_cast<std::size_t>(outPtr - out.data());
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = out.size() - used;
        }
        out.resize(static_cast<std::size_t>(outPtr - out.data()));
        return out;
    }

private:
    iconv_t m_cd;
};

}  // namespace

std::optional<std::string> Utf8ToCp932(std::string_view utf8)
{
    thread_local IconvHandle handle("CP932", "UTF-8");
    return handle.convert(utf8);
}

std::optional<std::string> Cp932ToUtf8(std::string_view cp932)
{
    thread_local IconvHandle handle("UTF-8", "CP932");
    return handle.convert(cp932);
}
