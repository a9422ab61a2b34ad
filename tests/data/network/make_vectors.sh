#!/usr/bin/env bash
# Cipher vectors of the game-server chain, made once with tools independent of the game
# (python3 for the mask, the openssl command for the ciphers) from the default settings of
# Classes/network/NetworkSettings.h: mask bytes 0x5A (even positions) and 0xA5 (odd).
#   plain.json      the plain envelope
#   aes.b64         Base64(AES-128-CBC(mask(plain)))  key "k7q2m9x4t1v8c3za", IV "p4n8w2r6y1u5e9ib"
#   des3.b64        Base64(DES-EDE3-CBC(mask(plain))) key "d3f7h1j5l9n2q6s0u4w8y2a6", IV "31415926"
set -euo pipefail
cd "$(dirname "$0")"
printf '%s' '{"data":{},"response-auth":"T","lang":100,"channel":"GOOGLE_PLAY","tm":1500000000000}' > plain.json
python3 -c 'import sys; d=open("plain.json","rb").read(); sys.stdout.buffer.write(bytes(b^(0x5A if i%2==0 else 0xA5) for i,b in enumerate(d)))' > /tmp/masked.bin
hex() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }
openssl enc -aes-128-cbc -K "$(hex k7q2m9x4t1v8c3za)" -iv "$(hex p4n8w2r6y1u5e9ib)" -in /tmp/masked.bin | base64 -w0 > aes.b64
openssl enc -des-ede3-cbc -K "$(hex d3f7h1j5l9n2q6s0u4w8y2a6)" -iv "$(hex 31415926)" -in /tmp/masked.bin | base64 -w0 > des3.b64
rm -f /tmp/masked.bin
