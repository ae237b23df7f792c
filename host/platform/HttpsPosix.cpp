// Linux and other POSIX systems: the update client's HTTPS GET through
// libcurl (the system's trust store, plus a PEM file when given) and
// SHA-256 through OpenSSL.
#if !defined(_WIN32)

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "api/Product.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace vude::platform {

namespace {

// State of one request, shared by the curl callbacks through their user pointer. It lives on
// httpsGet's stack, so it is valid just while that call runs. The two stop flags let httpsGet tell
// an abort asked for by the caller from a real transfer error.
struct Transfer {
  const HttpsGet* request = nullptr;
  HttpHead head;
  bool inHead = true;       // header lines of the current answer are coming
  bool headSeen = false;    // onHead has been called
  bool stoppedByHead = false;
  bool stoppedByPiece = false;
};

std::string lowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Reports the head once its final blank line has come (1xx answers skipped).
size_t onHeaderLine(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t bytes = size * n;
  std::string line = trimmed(std::string(data, bytes));
  // A status line begins a new answer, so fields of an earlier one (a 100 before the final 200,
  // say) are dropped. For "HTTP/1.1 200 OK" the space is at index 8 and atoi reads 200 from index
  // 9.
  if (line.rfind("HTTP/", 0) == 0) {
    t->head = HttpHead{};
    size_t sp = line.find(' ');
    if (sp != std::string::npos) t->head.status = std::atoi(line.c_str() + sp + 1);
    return bytes;
  }
  if (line.empty()) {
    if (t->head.status >= 100 && t->head.status < 200) return bytes;
    t->headSeen = true;
    // Returning fewer bytes than were delivered makes curl abort the transfer; the flag set first
    // marks that as the caller's choice.
    if (t->request->onHead && !t->request->onHead(t->head)) {
      t->stoppedByHead = true;
      return 0;
    }
    return bytes;
  }
  size_t colon = line.find(':');
  if (colon == std::string::npos) return bytes;
  std::string name = lowerAscii(trimmed(line.substr(0, colon)));
  std::string value = trimmed(line.substr(colon + 1));
  if (name == "content-length") {
    char* end = nullptr;
    unsigned long long v = std::strtoull(value.c_str(), &end, 10);
    // The whole value must be a number: "12, 12" stops at the comma and is ignored. The sign is
    // tested separately because strtoull accepts "-1" and wraps it to a huge value.
    if (end && *end == '\0' && !value.empty() && value.front() != '-') {
      t->head.hasLength = true;
      t->head.length = v;
    }
  } else if (name == "location") {
    t->head.location = value;
  }
  return bytes;
}

// The view handed to onPiece points into curl's buffer and is valid just during the call, so a
// receiver that keeps the bytes must copy them.
size_t onBody(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t bytes = size * n;
  if (t->request->onPiece && !t->request->onPiece(std::string_view(data, bytes))) {
    t->stoppedByPiece = true;
    return 0;
  }
  return bytes;
}

// Adds the certificates of a PEM file to the connection's trust store, next
// to the system's ones curl has already loaded.
CURLcode addExtraCa(CURL*, void* sslCtx, void* user) {
  const auto* file = static_cast<const fs::path*>(user);
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslCtx));
  std::FILE* f = std::fopen(file->c_str(), "rb");
  if (!f) return CURLE_SSL_CACERT_BADFILE;
  int added = 0;
  // Reads certificates until none is left or one does not parse. The store takes its own
  // reference, so this one is freed whether or not the add succeeded.
  while (X509* cert = PEM_read_X509(f, nullptr, nullptr, nullptr)) {
    if (X509_STORE_add_cert(store, cert) == 1) ++added;
    X509_free(cert);
  }
  std::fclose(f);
  // A file that yields no certificate fails the connection instead of silently falling back to the
  // system's roots.
  return added > 0 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

std::once_flag curlReady;

}  // namespace

HttpsResult httpsGet(const HttpsGet& request) {
  // curl's global setup must come before its other calls; the once flag keeps concurrent first
  // requests from running it twice.
  std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  HttpsResult result;
  if (request.url.rfind("https://", 0) != 0) {
    result.error = "只支持 https 地址";
    return result;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    result.error = "curl_easy_init";
    return result;
  }
  Transfer t;
  t.request = &request;
  char errorText[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  // Redirects are not followed: the caller gets the 3xx status and the location in onHead and
  // decides for itself.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps curl from using signals for time-outs, which would disturb a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeaderLine);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  // curl copies string options, so this temporary may end with the statement. The error buffer,
  // the Transfer and extraCa are kept as pointers and must outlive the perform call.
  curl_easy_setopt(curl, CURLOPT_USERAGENT, (std::string(product::kName) + "/" + product::kVersion).c_str());
  if (!request.extraCa.empty()) {
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, addExtraCa);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &request.extraCa);
  }
  CURLcode code = curl_easy_perform(curl);
  if (code == CURLE_OK && !t.headSeen) {
    // An answer without header lines of its own cannot happen over HTTPS; be safe.
    t.headSeen = true;
    if (request.onHead) request.onHead(t.head);
  }
  curl_easy_cleanup(curl);
  // The stop flags are tested before the code, since curl reports a callback's abort as an error.
  // A stop at the head counts as Done because the caller has what it wanted; otherwise an error is
  // NoAnswer before the head and Broken after it.
  if (t.stoppedByHead) {
    result.outcome = HttpsOutcome::Done;
  } else if (t.stoppedByPiece) {
    result.outcome = HttpsOutcome::Stopped;
  } else if (code == CURLE_OK) {
    result.outcome = HttpsOutcome::Done;
  } else {
    result.outcome = t.headSeen ? HttpsOutcome::Broken : HttpsOutcome::NoAnswer;
    result.error = errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(code));
  }
  return result;
}

struct Sha256::Impl {
  EVP_MD_CTX* ctx = nullptr;
};

Sha256::Sha256() : impl_(std::make_unique<Impl>()) {
  impl_->ctx = EVP_MD_CTX_new();
  EVP_DigestInit_ex(impl_->ctx, EVP_sha256(), nullptr);
}

Sha256::~Sha256() { EVP_MD_CTX_free(impl_->ctx); }

void Sha256::add(std::string_view bytes) { EVP_DigestUpdate(impl_->ctx, bytes.data(), bytes.size()); }

// Finishes the digest, so it is called once, after the last add. Each byte gives its high digit,
// then its low one: 0x3C becomes "3c", and the 32 bytes of SHA-256 become 64 digits.
std::string Sha256::hex() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_DigestFinal_ex(impl_->ctx, digest, &n);
  static const char* const kDigits = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < n; ++i) {
    out += kDigits[digest[i] >> 4];
    out += kDigits[digest[i] & 15];
  }
  return out;
}

}  // namespace vude::platform

#endif
