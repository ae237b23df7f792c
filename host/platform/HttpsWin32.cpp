// Windows: the update client over WinHTTP and SHA-256 through BCrypt.
#if defined(_WIN32)

#include "platform/win32/Shared.h"  // first: the system headers below need <windows.h>

#include <bcrypt.h>
#include <wincrypt.h>
#include <winhttp.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "api/Product.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace vude::platform {

namespace {

// The largest piece onPiece gets in one call.
constexpr DWORD kPieceBytes = 65536;

// Owns one WinHTTP handle and closes it on each way out of httpsGet. Copying is disabled because
// two owners would close the same handle twice.
struct Handle {
  HINTERNET h = nullptr;
  Handle() = default;
  explicit Handle(HINTERNET x) : h(x) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (h) ::WinHttpCloseHandle(h);
  }
  explicit operator bool() const { return h != nullptr; }
};

// Turns an error code into UTF-8 text for the user. WinHTTP's own codes have their messages in
// winhttp.dll, not in the system's table, so that module is searched as well.
std::string winhttpError(DWORD code) {
  wchar_t* buf = nullptr;
  // With ALLOCATE_BUFFER the function allocates the text itself and stores its address in buf,
  // hence the cast of &buf; LocalFree releases it below. When no message is found n is 0 and the
  // text stays empty.
  DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE |
                                 FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             ::GetModuleHandleW(L"winhttp.dll"), code, 0, reinterpret_cast<wchar_t*>(&buf), 0,
                             nullptr);
  std::wstring text(buf ? buf : L"", n);
  ::LocalFree(buf);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
  return text.empty() ? systemErrorText(code) : narrow(text);
}

// What remains of the overall time-out, in whole milliseconds (at least 1,
// so that a call still fails by itself rather than waiting for ever).
DWORD remainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // With 2.7 ms left this gives 2, and 30 ms past the deadline it gives 1. Zero would mean no
  // time-out to WinHTTP. The upper bound is the largest int, so the cast in limitTo cannot turn
  // negative.
  return static_cast<DWORD>(std::clamp<long long>(left, 1, 0x7FFFFFFF));
}

// The four limits cover name lookup, connecting, sending and receiving, each on its own. They do
// not add up to one overall limit, so httpsGet sets them again from the shrinking remainder as it
// goes on.
void limitTo(HINTERNET request, Clock::time_point deadline) {
  int ms = static_cast<int>(remainingMs(deadline));
  ::WinHttpSetTimeouts(request, ms, ms, ms, ms);
}

// Returns a header's value, or an empty string when the answer does not have it, so callers cannot
// tell a missing header from an empty one.
std::wstring headerText(HINTERNET request, DWORD query) {
  DWORD bytes = 0;
  ::WinHttpQueryHeaders(request, query, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &bytes, WINHTTP_NO_HEADER_INDEX);
  // The first query has no buffer and is expected to fail with this error while telling the size
  // needed; another error means there is no value to fetch.
  if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || bytes == 0) return L"";
  std::wstring v(bytes / sizeof(wchar_t) + 1, L'\0');
  if (!::WinHttpQueryHeaders(request, query, WINHTTP_HEADER_NAME_BY_INDEX, v.data(), &bytes, WINHTTP_NO_HEADER_INDEX))
    return L"";
  // After a successful query bytes no longer counts the terminator: a 10-character value reports
  // 20 bytes and is cut to 10 characters.
  v.resize(bytes / sizeof(wchar_t));
  return v;
}

HttpHead headOf(HINTERNET request) {
  HttpHead head;
  DWORD status = 0, size = sizeof status;
  // FLAG_NUMBER delivers the status as a DWORD rather than text. If the query fails, head.status
  // keeps its default.
  if (::WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                            WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
    head.status = static_cast<int>(status);
  std::wstring length = headerText(request, WINHTTP_QUERY_CONTENT_LENGTH);
  // Only plain digits count as a length; a sign, a blank or a list leaves hasLength unset, and
  // httpsGet then skips its completeness check.
  if (!length.empty() && length.find_first_not_of(L"0123456789") == std::wstring::npos) {
    head.hasLength = true;
    head.length = std::stoull(length);
  }
  head.location = narrow(headerText(request, WINHTTP_QUERY_LOCATION));
  return head;
}

// The certificates of a PEM file, in an in-memory store.
HCERTSTORE pemStore(const fs::path& file, std::string& error) {
  // On success the caller owns the returned store and must close it; on failure the result is null
  // and error says why.
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    error = "读不了证书文件 " + file.string();
    return nullptr;
  }
  HCERTSTORE store = ::CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
  const std::string pem = text.str();
  const std::string begin = "-----BEGIN CERTIFICATE-----", end = "-----END CERTIFICATE-----";
  int added = 0;
  for (size_t at = pem.find(begin); at != std::string::npos; at = pem.find(begin, at + 1)) {
    size_t stop = pem.find(end, at);
    // A block without its end line ends the search; the certificates found before it still count.
    if (stop == std::string::npos) break;
    std::string block = pem.substr(at, stop + end.size() - at);
    // Decoded in two calls: the first one learns the binary size, the second fills a buffer of
    // that size. A block that does not decode is skipped and not counted.
    DWORD der = 0;
    if (!::CryptStringToBinaryA(block.c_str(), static_cast<DWORD>(block.size()), CRYPT_STRING_BASE64HEADER, nullptr,
                                &der, nullptr, nullptr))
      continue;
    std::string bytes(der, '\0');
    if (::CryptStringToBinaryA(block.c_str(), static_cast<DWORD>(block.size()), CRYPT_STRING_BASE64HEADER,
                               reinterpret_cast<BYTE*>(bytes.data()), &der, nullptr, nullptr) &&
        ::CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(bytes.data()), der,
                                           CERT_STORE_ADD_ALWAYS, nullptr))
      ++added;
  }
  // An empty store could vouch for no server, so a file without a usable certificate is reported
  // as an error of its own.
  if (added == 0) {
    ::CertCloseStore(store, 0);
    error = "证书文件里没有证书：" + file.string();
    return nullptr;
  }
  return store;
}

// With extra certificates to trust, WinHTTP is told to accept an unknown
// root and the server's chain is then checked here, on the same connection
// and before any of the answer is used: up to the system's roots or the
// file's, with the host name, expiry and usage checked as usual.
std::string checkServer(HINTERNET request, const fs::path& extraCa, const std::wstring& host) {
  // The result is an empty string when the server is accepted, else the message for the user.
  std::string error;
  HCERTSTORE extra = pemStore(extraCa, error);
  if (!extra) return error;
  PCCERT_CONTEXT cert = nullptr;
  DWORD size = sizeof cert;
  // The certificate context obtained here belongs to this function and is freed at the end.
  if (!::WinHttpQueryOption(request, WINHTTP_OPTION_SERVER_CERT_CONTEXT, &cert, &size) || !cert) {
    ::CertCloseStore(extra, 0);
    return "读不到服务器证书";
  }
  CERT_CHAIN_ENGINE_CONFIG config{};
  config.cbSize = sizeof config;
  // Makes the file's certificates the only roots of this engine; the system's roots are covered by
  // the default engine in the loop below.
  config.hExclusiveRoot = extra;
  HCERTCHAINENGINE ownRoots = nullptr;
  ::CertCreateCertificateChainEngine(&config, &ownRoots);

  // The policy structures take non-const pointers, so the host name and the usage identifier are
  // held in writable local copies that live until the checks are done.
  std::wstring serverName = host;
  CHAR serverAuth[] = szOID_PKIX_KP_SERVER_AUTH;
  LPSTR usages[] = {serverAuth};
  CERT_CHAIN_PARA para{};
  para.cbSize = sizeof para;
  para.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
  para.RequestedUsage.Usage.cUsageIdentifier = 1;
  para.RequestedUsage.Usage.rgpszUsageIdentifier = usages;
  // Carries the host name into the SSL policy check; a chain that is valid but issued for another
  // host then fails.
  HTTPSPolicyCallbackData https{};
  https.cbSize = sizeof https;
  https.dwAuthType = AUTHTYPE_SERVER;
  https.pwszServerName = serverName.data();
  CERT_CHAIN_POLICY_PARA policy{};
  policy.cbSize = sizeof policy;
  policy.pvExtraPolicyPara = &https;

  bool trusted = false;
  // The null engine stands for the system's default roots and is tried first, then the file's; one
  // accepting chain is enough.
  for (HCERTCHAINENGINE engine : {HCERTCHAINENGINE(nullptr), ownRoots}) {
    if (engine == nullptr && trusted) break;
    PCCERT_CHAIN_CONTEXT chain = nullptr;
    // The certificate's own store is passed along so that intermediate certificates sent by the
    // server can help to build the chain.
    if (!::CertGetCertificateChain(engine, cert, nullptr, cert->hCertStore, &para, 0, nullptr, &chain)) continue;
    CERT_CHAIN_POLICY_STATUS status{};
    status.cbSize = sizeof status;
    // The call's success only says that the check could be carried out; the verdict is in dwError,
    // so both are needed.
    if (::CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain, &policy, &status) && status.dwError == 0)
      trusted = true;
    ::CertFreeCertificateChain(chain);
    if (trusted) break;
  }
  if (ownRoots) ::CertFreeCertificateChainEngine(ownRoots);
  ::CertFreeCertificateContext(cert);
  ::CertCloseStore(extra, 0);
  return trusted ? "" : "服务器证书不可信";
}

}  // namespace

HttpsResult httpsGet(const HttpsGet& request) {
  HttpsResult result;
  // Taken once at the start, so connecting, waiting for the head and reading the body all draw on
  // the same time budget.
  const Clock::time_point deadline = Clock::now() + request.timeout;
  if (request.url.rfind("https://", 0) != 0) {
    result.error = "只支持 https 地址";
    return result;
  }
  std::wstring url = widen(request.url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  // A length of -1 asks for pointers into url instead of copies. The parts are not
  // null-terminated, so the strings below are built with their lengths, and url must outlive them.
  parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!::WinHttpCrackUrl(url.c_str(), 0, 0, &parts) || parts.nScheme != INTERNET_SCHEME_HTTPS) {
    result.error = "地址不对：" + request.url;
    return result;
  }
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
  // The query arrives apart from the path: "/a" and "?b=1" are joined to "/a?b=1", since the
  // request takes them as one string.
  path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (path.empty()) path = L"/";

  const std::wstring agent = widen(std::string(product::kName) + "/" + product::kVersion);
  Handle session(::WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                               WINHTTP_NO_PROXY_BYPASS, 0));
  // Systems that do not know the automatic proxy mode refuse it; the default proxy setting is
  // tried before giving up.
  if (!session)
    session.h = ::WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                              WINHTTP_NO_PROXY_BYPASS, 0);
  if (!session) {
    result.error = winhttpError(::GetLastError());
    return result;
  }
  limitTo(session.h, deadline);
  // The handles build on each other and are destroyed in reverse order: request, connection,
  // session.
  Handle connection(::WinHttpConnect(session.h, host.c_str(), parts.nPort, 0));
  Handle req(connection ? ::WinHttpOpenRequest(connection.h, L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                               WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE)
                        : nullptr);
  if (!req) {
    result.error = winhttpError(::GetLastError());
    return result;
  }
  // No redirect followed, no cookies, no credentials offered.
  DWORD features = WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_AUTHENTICATION;
  ::WinHttpSetOption(req.h, WINHTTP_OPTION_DISABLE_FEATURE, &features, sizeof features);
  // The high level keeps Windows from sending the user's logon credentials by itself.
  DWORD logon = WINHTTP_AUTOLOGON_SECURITY_LEVEL_HIGH;
  ::WinHttpSetOption(req.h, WINHTTP_OPTION_AUTOLOGON_POLICY, &logon, sizeof logon);
  if (!request.extraCa.empty()) {
    // Lifts just the unknown-root error, which checkServer makes up for after the answer's head
    // arrives; WinHTTP's other certificate checks stay on. It must be set before sending, as the
    // handshake happens there.
    DWORD flags = SECURITY_FLAG_IGNORE_UNKNOWN_CA;
    ::WinHttpSetOption(req.h, WINHTTP_OPTION_SECURITY_FLAGS, &flags, sizeof flags);
  }
  limitTo(req.h, deadline);
  if (!::WinHttpSendRequest(req.h, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
      !::WinHttpReceiveResponse(req.h, nullptr)) {
    result.error = winhttpError(::GetLastError());
    return result;
  }
  if (!request.extraCa.empty()) {
    // Comes before headOf and the callbacks, so a refused server's answer never reaches the
    // caller.
    if (std::string e = checkServer(req.h, request.extraCa, host); !e.empty()) {
      result.error = e;
      return result;
    }
  }

  const HttpHead head = headOf(req.h);
  // A false from onHead means the head was all the caller wanted, so it counts as Done and no body
  // is read.
  if (request.onHead && !request.onHead(head)) {
    result.outcome = HttpsOutcome::Done;
    return result;
  }
  std::string piece(kPieceBytes, '\0');
  std::uint64_t received = 0;
  for (;;) {
    // The limits apply to each read alone, so a server trickling bytes could stretch the transfer
    // without end; this check enforces the overall deadline.
    if (Clock::now() >= deadline) {
      result.outcome = HttpsOutcome::Broken;
      result.error = winhttpError(ERROR_WINHTTP_TIMEOUT);
      return result;
    }
    limitTo(req.h, deadline);
    DWORD got = 0;
    if (!::WinHttpReadData(req.h, piece.data(), kPieceBytes, &got)) {
      result.outcome = HttpsOutcome::Broken;
      result.error = winhttpError(::GetLastError());
      return result;
    }
    // A successful read of zero bytes marks the end of the body.
    if (got == 0) break;
    received += got;
    // The buffer is reused by the next read, so the view is valid just during this call.
    if (request.onPiece && !request.onPiece(std::string_view(piece.data(), got))) {
      result.outcome = HttpsOutcome::Stopped;
      return result;
    }
  }
  // A connection closed early can look like a normal end. With 1000 bytes announced and 900
  // received the result is Broken; without an announced length this cannot be noticed.
  if (head.hasLength && received < head.length) {
    result.outcome = HttpsOutcome::Broken;
    result.error = "连接提前断开（收到 " + std::to_string(received) + " / " + std::to_string(head.length) + " 字节）";
    return result;
  }
  result.outcome = HttpsOutcome::Done;
  return result;
}

struct Sha256::Impl {
  BCRYPT_ALG_HANDLE alg = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
};

// If either step fails, hash stays null; add then ignores its input and hex returns an empty
// string.
Sha256::Sha256() : impl_(std::make_unique<Impl>()) {
  if (BCRYPT_SUCCESS(::BCryptOpenAlgorithmProvider(&impl_->alg, BCRYPT_SHA256_ALGORITHM, nullptr, 0)))
    ::BCryptCreateHash(impl_->alg, &impl_->hash, nullptr, 0, nullptr, 0, 0);
}

// The hash object goes first, since it was created from the provider.
Sha256::~Sha256() {
  if (impl_->hash) ::BCryptDestroyHash(impl_->hash);
  if (impl_->alg) ::BCryptCloseAlgorithmProvider(impl_->alg, 0);
}

void Sha256::add(std::string_view bytes) {
  while (impl_->hash && !bytes.empty()) {
    // The length parameter is a 32-bit ULONG, so longer input goes in slices of at most 1 GiB: 2.5
    // GiB takes three rounds, the last one half a GiB.
    ULONG piece = static_cast<ULONG>(std::min<size_t>(bytes.size(), 1u << 30));
    ::BCryptHashData(impl_->hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())), piece, 0);
    bytes.remove_prefix(piece);
  }
}

// Without a hash object (the provider could not be opened) the answer is
// empty and matches no digest.
std::string Sha256::hex() {
  // The buffer has exactly the 32 bytes of a SHA-256 digest, which give 64 digits. Finishing ends
  // the hash, so this is called once, after the last add.
  unsigned char digest[32];
  if (!impl_->hash || !BCRYPT_SUCCESS(::BCryptFinishHash(impl_->hash, digest, sizeof digest, 0))) return "";
  static const char* const kDigits = "0123456789abcdef";
  std::string out;
  for (unsigned char b : digest) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

}  // namespace vude::platform

#endif
