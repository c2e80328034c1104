#pragma once

// Self-signed certificates of the tests' own servers, with their keys, which guard nothing.
namespace nimbrelle::TestCertificates {

/// For localhost and 127.0.0.1, valid until 2119.
inline constexpr char validCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBZTCCAQqgAwIBAgIBATAKBggqhkjOPQQDAjAUMRIwEAYDVQQDDAlsb2NhbGhv
c3QwIBcNMjAwMTAxMDAwMDAwWhgPMjExOTEyMzEyMzU5NTlaMBQxEjAQBgNVBAMM
CWxvY2FsaG9zdDBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABKS8WVwrOdXYQJyw
CtSefpVBMMr7w3WKf5ODy6Dg6B+Wz+FTiDaiQCZm2fi/+uXt/+0hKj8jnMnPiN5B
1xqcl3ejSzBJMBoGA1UdEQQTMBGCCWxvY2FsaG9zdIcEfwAAATAMBgNVHRMEBTAD
AQH/MB0GA1UdDgQWBBRTJJ4QbpBWQqqK2mIX4yhN/Cq8XzAKBggqhkjOPQQDAgNJ
ADBGAiEA7BmucDt0WWDwjU40nj4GXsdvLuQ+rs6RCnXl/eBaD2ICIQCDWx0Zh02N
SMJkv8TKOZf2Z7naA/o+nslbc1WoN+u3lg==
-----END CERTIFICATE-----
)";
inline constexpr char validKey[] = R"(-----BEGIN EC PRIVATE KEY-----
MHcCAQEEIOQchrttHlrcGmoqDsptLJtP4ZROFki/PhSikt4DkWz8oAoGCCqGSM49
AwEHoUQDQgAEpLxZXCs51dhAnLAK1J5+lUEwyvvDdYp/k4PLoODoH5bP4VOINqJA
JmbZ+L/65e3/7SEqPyOcyc+I3kHXGpyXdw==
-----END EC PRIVATE KEY-----
)";

/// With the same key and as long, for localhost by that name alone.
inline constexpr char namedCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBYDCCAQegAwIBAgIBAjAKBggqhkjOPQQDAjAUMRIwEAYDVQQDDAlsb2NhbGhv
c3QwIBcNMjAwMTAxMDAwMDAwWhgPMjExOTEyMzEyMzU5NTlaMBQxEjAQBgNVBAMM
CWxvY2FsaG9zdDBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABKS8WVwrOdXYQJyw
CtSefpVBMMr7w3WKf5ODy6Dg6B+Wz+FTiDaiQCZm2fi/+uXt/+0hKj8jnMnPiN5B
1xqcl3ejSDBGMBQGA1UdEQQNMAuCCWxvY2FsaG9zdDAPBgNVHRMBAf8EBTADAQH/
MB0GA1UdDgQWBBRTJJ4QbpBWQqqK2mIX4yhN/Cq8XzAKBggqhkjOPQQDAgNHADBE
AiBELmvSY8aC2Nm4+7ckDmeBXE4sidIDnNON8khvnedVrAIgf+uSVLmafBXo2sWw
qK9rvq6cvDLiNeF5ypoS7OF0NYg=
-----END CERTIFICATE-----
)";

/// For elsewhere.example, expired in 2002.
inline constexpr char expiredCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBdDCCARqgAwIBAgIBATAKBggqhkjOPQQDAjAcMRowGAYDVQQDDBFlbHNld2hl
cmUuZXhhbXBsZTAeFw0wMTAxMDEwMDAwMDBaFw0wMjAxMDEwMDAwMDBaMBwxGjAY
BgNVBAMMEWVsc2V3aGVyZS5leGFtcGxlMFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcD
QgAEYYx5fAG2kSLkIJn07yDekGVcfK2714sbK4vhh2FsYytgAUdwSB3sLsNhOld7
t1OUuxQE1zaEcg9OmFZ/lm2ow6NNMEswHAYDVR0RBBUwE4IRZWxzZXdoZXJlLmV4
YW1wbGUwDAYDVR0TBAUwAwEB/zAdBgNVHQ4EFgQUzh30JqERS8rjNfGTnSoq2Qjl
ijIwCgYIKoZIzj0EAwIDSAAwRQIhAIYhoPEor+dyZNcqLkv1YgGTYsLhRpAwXL1K
lcUZt/ibAiAalyJ8XbOqt0QhKIQupJsYAH/Yp6STdM6ld7d3xMMdNA==
-----END CERTIFICATE-----
)";
inline constexpr char expiredKey[] = R"(-----BEGIN EC PRIVATE KEY-----
MHcCAQEEIKlvyhgsH+xNP7eyAS53BgDDsS9PRnO2uM7170yKegcNoAoGCCqGSM49
AwEHoUQDQgAEYYx5fAG2kSLkIJn07yDekGVcfK2714sbK4vhh2FsYytgAUdwSB3s
LsNhOld7t1OUuxQE1zaEcg9OmFZ/lm2oww==
-----END EC PRIVATE KEY-----
)";

} // namespace nimbrelle::TestCertificates
