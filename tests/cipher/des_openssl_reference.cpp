// The reference DES the cross-checks compare with: OpenSSL's, where the build has OpenSSL.
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <memory>
#include <stdexcept>

#include "des_test_support.h"

namespace veyla::cipher::test {

namespace {

// DES lives in OpenSSL's legacy provider; the default one is loaded too so that loading legacy
// does not make it the only provider.
class Providers {
 public:
  // Loads the legacy provider, then the default one, then fetches DES-ECB. It throws if any of the
  // three comes back null.
  Providers()
      : legacy_(OSSL_PROVIDER_load(nullptr, "legacy")),
        default_(OSSL_PROVIDER_load(nullptr, "default")),
        des_(EVP_CIPHER_fetch(nullptr, "DES-ECB", nullptr)) {
    if (legacy_ == nullptr || default_ == nullptr || des_ == nullptr) {
      throw std::runtime_error("OpenSSL's legacy provider with DES-ECB is not available");
    }
  }
  // Frees the fetched cipher before unloading, the reverse of the order the constructor took them.
  ~Providers() {
    EVP_CIPHER_free(des_);
    OSSL_PROVIDER_unload(default_);
    OSSL_PROVIDER_unload(legacy_);
  }
  // Deleted, since every copy's destructor would free and unload the same handles.
  Providers(const Providers&) = delete;
  Providers& operator=(const Providers&) = delete;

  const EVP_CIPHER* Des() const { return des_; }

 private:
  OSSL_PROVIDER* legacy_;
  OSSL_PROVIDER* default_;
  EVP_CIPHER* des_;
};

// A function-local static, so the providers load once, on the first call. If the constructor
// throws, the next call tries again.
const EVP_CIPHER* DesEcb() {
  static const Providers providers;
  return providers.Des();
}

}  // namespace

std::vector<std::uint8_t> OpenSslDesEcb(const DesKey& standardKey,
                                        std::span<const std::uint8_t> bytes,
                                        CipherDirection direction) {
  // Padding is turned off below, so a partial block could not be transformed.
  if (bytes.size() % 8 != 0) throw std::invalid_argument("not whole blocks");
  const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                            EVP_CIPHER_CTX_free);
  std::vector<std::uint8_t> out(bytes.size());
  int written = 0;
  // ECB takes no IV, so it is null. With padding off, one update writes exactly the input's
  // length: 24 bytes give written == 24. For empty input the update is skipped, and written stays
  // 0, which equals the size.
  if (ctx == nullptr ||
      EVP_CipherInit_ex2(ctx.get(), DesEcb(), standardKey.data(), nullptr,
                         direction == CipherDirection::Encrypt ? 1 : 0, nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
      (!bytes.empty() && EVP_CipherUpdate(ctx.get(), out.data(), &written, bytes.data(),
                                          static_cast<int>(bytes.size())) != 1) ||
      static_cast<std::size_t>(written) != bytes.size()) {
    throw std::runtime_error("OpenSSL DES-ECB failed");
  }
  return out;
}

}  // namespace veyla::cipher::test
