# Settings supplied at build time. Tests build their own objects with other values.
set(TAMAREL_UPDATE_ENDPOINT "https://downloads.tamarel.ae/desktop/latest.json"
    CACHE STRING "Address of the signed update manifest")
# Base64 of the two-line minisign public key file of the release key.
set(TAMAREL_UPDATE_PUBKEY
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgQTU0NkRCREI2RUFFNDgxMgpSV1FTU0s1dTI5dEdwZjJ0MUp3a2NpRjQrd2NrKzY1UkdCSlhNaCt5azAwdHJodkg0Wmtrd3JXNgo="
    CACHE STRING "Release key for updates (base64 of the minisign public key file)")
set(TAMAREL_SITE_URL "https://tamarel.ae" CACHE STRING "Product site address")
set(TAMAREL_SERVICE_URL "" CACHE STRING "ERP service base URL; empty starts the embedded local service")
