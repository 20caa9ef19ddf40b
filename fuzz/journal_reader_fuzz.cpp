// The recovery journal reader on arbitrary bytes: it must never read outside
// them nor allocate from a count it has not checked, and what it accepts
// writes back to the same bytes, up to the end of the last whole step.
//
// Checksums keep random bytes out of the decoders, so an input whose first
// byte is odd is taken as pieces (u16 length, bytes) that get the journal's
// framing and correct checksums before they are read.

#include "document/RecoveryJournal.h"
#include "platform/ContentHash.h"
#include "platform/LittleEndian.h"

#include <cstdint>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

std::string Framed(std::string_view payload) {
    std::string out;
    qfa::AppendU32LE(out, static_cast<uint32_t>(payload.size()));
    qfa::AppendU32LE(out, ~static_cast<uint32_t>(payload.size()));
    out += payload;
    const uint64_t sum = qfa::Checksum64(out);
    qfa::AppendU32LE(out, static_cast<uint32_t>(sum));
    qfa::AppendU32LE(out, static_cast<uint32_t>(sum >> 32));
    return out;
}

std::string Pieces(std::string_view in) {
    std::string out = "QFAJRNL1";
    while (in.size() >= 2) {
        const size_t n = static_cast<unsigned char>(in[0]) | static_cast<unsigned char>(in[1]) << 8;
        in.remove_prefix(2);
        const std::string_view piece = in.substr(0, n);
        in.remove_prefix(piece.size());
        out += Framed(piece);
    }
    return out + std::string(in); // a torn tail, maybe
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (size > 0 && (data[0] & 1))
        bytes = Pieces(std::string_view(bytes).substr(1));
    qfa::JournalContents contents;
    try {
        contents = qfa::ParseJournal(bytes);
    } catch (const qfa::JournalError&) {
        return 0;
    }
    Check(contents.validLength <= bytes.size());
    if (!contents.hasHeader) {
        Check(contents.records.empty());
        return 0;
    }
    std::string again = qfa::EncodeJournalHeader(contents.header);
    for (const qfa::JournalRecord& record : contents.records)
        again += qfa::EncodeJournalRecord(record);
    Check(again == std::string_view(bytes).substr(0, contents.validLength));
    return 0;
}
