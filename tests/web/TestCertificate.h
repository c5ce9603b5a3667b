#pragma once
// A certificate for localhost and 127.0.0.1 that nobody vouches for, valid
// from 2000 to 2199, and its key: the tests' https sites serve with it. A test
// trusts it for its own time through the environment, as OpenSSL's own
// default paths are told of another store.

#include <QByteArray>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTemporaryFile>
#include <memory>

namespace ost::test {

constexpr char kCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBWjCCAQGgAwIBAgIUOXs7AJ5qk4J6FefiqG6nOh53GXUwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJbG9jYWxob3N0MCAXDTAwMDEwMTAwMDAwMFoYDzIxOTkxMjMx
MDAwMDAwWjAUMRIwEAYDVQQDDAlsb2NhbGhvc3QwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAATfJB0KAkIaVCMKTMD1YgXrjxwkSRbTNF7ll5QfppXq9I1pA3ZZ/cPF
U7JPm7e3IICTwepHF20SUF8xlMUETaEVoy8wLTAaBgNVHREEEzARgglsb2NhbGhv
c3SHBH8AAAEwDwYDVR0TAQH/BAUwAwEB/zAKBggqhkjOPQQDAgNHADBEAiBhHGNf
3H5ANt5MfTNnp5T6Mg9PdkvnOuwds0Ol7k7zaQIgbBEoFgM/qRLIQgA4Sw0PorRS
NRw7qOCcNmN6hm0UwVk=
-----END CERTIFICATE-----
)";
constexpr char kKey[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgh4Eqz4UZgFFoViUq
NIqPP3pDpjMSzdWY83Szdd+v2U2hRANCAATfJB0KAkIaVCMKTMD1YgXrjxwkSRbT
NF7ll5QfppXq9I1pA3ZZ/cPFU7JPm7e3IICTwepHF20SUF8xlMUETaEV
-----END PRIVATE KEY-----
)";

// What a site of the tests serves over TLS with.
inline QSslConfiguration testSite()
{
    QSslConfiguration site = QSslConfiguration::defaultConfiguration();
    site.setLocalCertificate(QSslCertificate(QByteArray(kCertificate)));
    site.setPrivateKey(QSslKey(QByteArray(kKey), QSsl::Ec));
    return site;
}

// The test certificate trusted, as the only one, while this lives.
class TrustingTheTestCertificate {
public:
    TrustingTheTestCertificate() : file_(std::make_unique<QTemporaryFile>())
    {
        if (file_->open()) {
            file_->write(kCertificate);
            file_->flush();
        }
        before_ = qgetenv("SSL_CERT_FILE");
        hadBefore_ = qEnvironmentVariableIsSet("SSL_CERT_FILE");
        qputenv("SSL_CERT_FILE", file_->fileName().toLocal8Bit());
    }
    ~TrustingTheTestCertificate()
    {
        if (hadBefore_)
            qputenv("SSL_CERT_FILE", before_);
        else
            qunsetenv("SSL_CERT_FILE");
    }
    TrustingTheTestCertificate(const TrustingTheTestCertificate&) = delete;
    TrustingTheTestCertificate& operator=(const TrustingTheTestCertificate&) = delete;

private:
    std::unique_ptr<QTemporaryFile> file_;
    QByteArray before_;
    bool hadBefore_ = false;
};

} // namespace ost::test
