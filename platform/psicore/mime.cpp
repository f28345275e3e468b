/*
 * Builds S/MIME text from a message's parts and takes received text apart again. On the way out,
 * FinishMime writes the parts as one multipart entity, signs it if there is a signer, envelopes
 * the result if there are recipients, and puts the mail headers in front. On the way in,
 * DecodeMime peels off one signed or enveloped layer per turn, feeding the content of each to the
 * next, until an entity of another type remains, which is split into parts. Entities are read as
 * views into the text, so that text has to stay alive and unchanged while they are in use.
 * Failures go through one helper that also empties OpenSSL's error queue.
 */
#include "platform/psicore/mime.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>

#include "platform/psicore/certinfo.h"
#include "platform/psicore/cms.h"
#include "platform/psicore/cmsutil.h"

namespace psicore {

namespace {

constexpr const char* kEol = "\r\n";

TMimeOutcome Fail(int32_t code, const std::string& what) {
  TMimeOutcome o;
  o.code = code;
  o.text = OpenSSLText(what);
  return o;
}

// Each 57 bytes become 76 characters and a CR LF, 78 in all, and the buffer is sized for full
// lines and cut at the end. With 58 bytes, two lines reserve 156, and 78 + 4 + 2 = 84 are kept.
std::string Base64Lines(std::string_view bytes) {
  std::string out;
  out.resize((bytes.size() + 56) / 57 * 78);
  size_t written = 0;
  for (size_t at = 0; at < bytes.size(); at += 57) {
    const size_t n = std::min<size_t>(57, bytes.size() - at);
    // EVP_EncodeBlock also writes a terminating NUL after its output. It falls inside the reserved
    // line and is overwritten by the CR.
    written += static_cast<size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
                                                   reinterpret_cast<const unsigned char*>(bytes.data() + at),
                                                   static_cast<int>(n)));
    out[written++] = '\r';
    out[written++] = '\n';
  }
  out.resize(written);
  return out;
}

// Line by line: each line of base64 text decodes on its own (lines of
// whole quadruples, as every writer makes them).
bool FromBase64(std::string_view text, std::string& out) {
  // Four characters give at most three bytes, so this bounds the output of all lines together; the
  // true length is set at the end.
  out.resize(text.size() / 4 * 3 + 3);
  size_t written = 0;
  size_t at = 0;
  bool ended = false;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    if (line.empty()) continue;
    // Data after a padded line is refused, as is a line that is not made of whole quadruples. The
    // length check also guarantees at least four characters for the look at the last two below.
    if (ended || line.size() % 4 != 0) return false;
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
                                  reinterpret_cast<const unsigned char*>(line.data()), static_cast<int>(line.size()));
    if (n < 0) return false;
    // EVP_DecodeBlock counts padding as zero bytes, so these have to be taken off again: "QQ=="
    // decodes to 3 bytes, minus 2 for the padding, which leaves the single byte "A".
    size_t pad = 0;
    if (line.back() == '=') ++pad;
    if (line[line.size() - 2] == '=') ++pad;
    // Padding ends the data.
    ended = pad > 0;
    written += static_cast<size_t>(n) - pad;
  }
  out.resize(written);
  return true;
}

// A header value or parameter as text that cannot end its line or field.
std::string Safe(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\r' && c != '\n' && c != '"' && c != '\\') out += c;
  return out;
}

// The parts as one multipart/mixed entity, each part in base64.
std::string MixedEntity(const std::vector<TMimePartData>& parts) {
  // A fixed boundary is enough because part contents are written in base64, whose alphabet has no
  // hyphen, so the marker cannot occur in them.
  const std::string boundary = "----=_ZUDAZ_PART_0d6f1c";
  std::string text = std::string("Content-Type: multipart/mixed; boundary=\"") + boundary + "\"" + kEol + kEol;
  for (const TMimePartData& part : parts) {
    text += "--" + boundary + kEol;
    const std::string name = Safe(part.fileName);
    text += "Content-Type: application/octet-stream" + (name.empty() ? "" : "; name=\"" + name + "\"") + kEol;
    text += std::string("Content-Transfer-Encoding: base64") + kEol;
    if (!name.empty()) text += "Content-Disposition: attachment; filename=\"" + name + "\"" + kEol;
    // The extra line end is the empty line that closes the part's headers. Base64Lines ends each
    // line itself, so the next marker starts on a line of its own.
    text += kEol + Base64Lines(part.content);
  }
  return text + "--" + boundary + "--" + kEol;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

struct TEntity {
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case, folded lines joined
  std::string_view body;  // within the text read
  // The name must be given in lower case. Of repeated headers the first counts, and a missing one
  // reads as empty.
  std::string Header(const std::string& name) const {
    for (const auto& [n, v] : headers)
      if (n == name) return v;
    return "";
  }
};

// Headers up to the first empty line (CR LF or LF), then the body.
TEntity ReadEntity(std::string_view text) {
  TEntity e;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(at, end - at));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    at = end + 1;
    if (line.empty()) break;
    // A folded line continues the header before it and is joined with one space. One that comes
    // before any header is dropped. A line of blanks alone lands here too, so it does not end the
    // headers.
    if (line[0] == ' ' || line[0] == '\t') {
      const size_t text = line.find_first_not_of(" \t");
      if (text != std::string::npos && !e.headers.empty()) e.headers.back().second += " " + line.substr(text);
      continue;
    }
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string value = line.substr(colon + 1);
    // For a value of blanks only, the search gives npos and erase then removes everything, which
    // leaves the value empty.
    value.erase(0, value.find_first_not_of(" \t"));
    e.headers.emplace_back(Lower(line.substr(0, colon)), value);
  }
  // When the last line has no line feed, at is one past the end, and this test keeps substr from
  // throwing. Text without an empty line has no body.
  if (at < text.size()) e.body = text.substr(at);
  return e;
}

// A parameter of a header value ("boundary", "filename", "name").
std::string Parameter(const std::string& value, const std::string& name) {
  // The search runs on a lower-case copy of the same length, so its positions fit the original,
  // from which the result is cut with its case kept.
  const std::string lower = Lower(value);
  size_t at = 0;
  while ((at = lower.find(name + "=", at)) != std::string::npos) {
    // The name must start a parameter. Looking for "name" in "attachment; filename=a.txt" hits the
    // end of "filename", where the character before is "e", so the search goes on.
    if (at == 0 || lower[at - 1] == ';' || lower[at - 1] == ' ' || lower[at - 1] == '\t') {
      size_t start = at + name.size() + 1;
      if (start < value.size() && value[start] == '"') {
        const size_t close = value.find('"', start + 1);
        return value.substr(start + 1, close == std::string::npos ? std::string::npos : close - start - 1);
      }
      const size_t end = value.find_first_of("; \t", start);
      return value.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    at += name.size();
  }
  return "";
}

TMimePartData PartOf(const TEntity& e) {
  TMimePartData part;
  part.fileName = Parameter(e.Header("content-disposition"), "filename");
  if (part.fileName.empty()) part.fileName = Parameter(e.Header("content-type"), "name");
  if (Lower(e.Header("content-transfer-encoding")) == "base64") {
    // A body that does not decode is handed over as it stands, so one bad part does not fail the
    // whole message.
    if (!FromBase64(e.body, part.content)) part.content = std::string(e.body);
  } else {
    part.content = std::string(e.body);
  }
  return part;
}

// The parts of an entity: each of a multipart/mixed, else the entity itself.
void ReadParts(const TEntity& e, std::vector<TMimePartData>& parts) {
  const std::string type = Lower(e.Header("content-type"));
  const std::string boundary = Parameter(e.Header("content-type"), "boundary");
  // Any multipart type with a boundary is split, not only mixed. Parts go through PartOf, so a
  // multipart inside a part is not split further but kept as that part's content.
  if (type.rfind("multipart/", 0) != 0 || boundary.empty()) {
    parts.push_back(PartOf(e));
    return;
  }
  const std::string marker = "--" + boundary;
  // Text before the first marker is skipped. A marker followed by "--" closes the list, and a last
  // part without a marker after it runs to the end of the body.
  size_t at = e.body.find(marker);
  while (at != std::string::npos) {
    at += marker.size();
    if (e.body.substr(at, 2) == "--") break;
    const size_t lineEnd = e.body.find('\n', at);
    if (lineEnd == std::string::npos) break;
    const size_t next = e.body.find(marker, lineEnd + 1);
    std::string_view chunk = e.body.substr(lineEnd + 1, (next == std::string::npos ? e.body.size() : next) - lineEnd - 1);
    // The line break before the next marker belongs to the marker.
    if (chunk.size() >= 2 && chunk.substr(chunk.size() - 2) == "\r\n") chunk.remove_suffix(2);
    else if (!chunk.empty() && chunk.back() == '\n') chunk.remove_suffix(1);
    parts.push_back(PartOf(ReadEntity(chunk)));
    at = next;
  }
}

std::string WriteSMIME(CMS_ContentInfo* cms, BIO* detached, int flags) {
  TBIOPtr out(BIO_new(BIO_s_mem()));
  if (SMIME_write_CMS(out.get(), cms, detached, flags | SMIME_CRLFEOL) != 1) return "";
  return Drain(out.get());
}

}  // namespace

TMimeOutcome FinishMime(const TMimeData& message, EVP_PKEY* signerKey) {
  std::string entity = MixedEntity(message.parts);
  if (message.signer) {
    TBIOPtr in = Input(entity);
    // CMS_PARTIAL leaves the structure open so that the signer can be added with the store's
    // digest; CMS_final then takes in the content and signs. CMS_BINARY keeps OpenSSL from
    // translating line ends, so the entity is signed byte for byte.
    const unsigned int flags = CMS_BINARY | CMS_PARTIAL;
    TCMSPtr cms(CMS_sign(nullptr, nullptr, nullptr, nullptr, flags));
    if (!cms || !CMS_add1_signer(cms.get(), message.signer->cert.get(), signerKey, message.store->digest, CMS_BINARY) ||
        CMS_final(cms.get(), in.get(), nullptr, flags) != 1)
      return Fail(kInvalidArgument, "The message cannot be signed");
    entity = WriteSMIME(cms.get(), nullptr, CMS_BINARY);
    if (entity.empty()) return Fail(kInvalidArgument, "The signed message cannot be written");
  }
  if (!message.recipients.empty()) {
    // The stack only borrows the certificates, since pushing takes no reference. It is therefore
    // freed without its elements, which the recipients still own.
    STACK_OF(X509)* certs = sk_X509_new_null();
    for (const auto& r : message.recipients) sk_X509_push(certs, r->cert.get());
    TBIOPtr in = Input(entity);
    TCMSPtr cms(CMS_encrypt(certs, in.get(), message.store->cipher, CMS_BINARY));
    sk_X509_free(certs);
    if (!cms) return Fail(kInvalidArgument, "The message cannot be enveloped");
    entity = WriteSMIME(cms.get(), nullptr, CMS_BINARY);
    if (entity.empty()) return Fail(kInvalidArgument, "The enveloped message cannot be written");
  } else if (!message.signer) {
    // SMIME_write_CMS writes its own MIME-Version header, so only a message neither signed nor
    // enveloped needs one here.
    entity = std::string("MIME-Version: 1.0") + kEol + entity;
  }
  std::string text;
  // These headers stand outside the signature and the envelope. They come out in this order
  // whatever the caller's order, and names are matched exactly, so "subject" or "Cc" is not
  // written.
  for (const char* name : {"To", "From", "Subject"})
    for (const auto& [n, v] : message.headers)
      if (n == name && !v.empty()) text += n + ": " + Safe(v) + kEol;
  TMimeOutcome o;
  o.ok = true;
  o.value = text + entity;
  return o;
}

TMimeOutcome DecodeMime(std::string_view text, const std::vector<std::pair<X509*, EVP_PKEY*>>& keys,
                        TMimeData& message) {
  if (text.empty()) return Fail(kInvalidArgument, "The S/MIME message is empty");
  // The text itself until a layer is opened, then what it held.
  std::string opened;
  std::string_view entity = text;
  for (int layer = 0;; ++layer) {
    // The test comes before the entity is looked at. After eight opened layers, layer is 8 and
    // plain content still passes; a ninth layer brings it to 9 and the message is refused whatever
    // is inside.
    if (layer > kMaxMimeLayers) return Fail(kInvalidArgument, "The message nests too many signed or enveloped layers");
    const TEntity outer = ReadEntity(entity);
    const std::string type = Lower(outer.Header("content-type"));
    if (type.rfind("application/pkcs7-mime", 0) != 0 && type.rfind("application/x-pkcs7-mime", 0) != 0 &&
        type.rfind("multipart/signed", 0) != 0)
      break;
    TBIOPtr in = Input(entity);
    // Set by OpenSSL only for multipart/signed, where the signed content stands beside the
    // signature; otherwise it stays null. The owner below frees it on every way out.
    BIO* content = nullptr;
    TCMSPtr cms(SMIME_read_CMS(in.get(), &content));
    TBIOPtr contentOwner(content);
    if (!cms) return Fail(kCorruptSignature, "The S/MIME layer does not read");
    const int kind = OBJ_obj2nid(CMS_get0_type(cms.get()));
    TBIOPtr out(BIO_new(BIO_s_mem()));
    if (kind == NID_pkcs7_enveloped) {
      if (!OpenEnvelope(cms.get(), keys, out.get())) return Fail(kNoPrivateKey, "No key of the store opens the message");
    } else if (kind == NID_pkcs7_signed) {
      std::vector<std::shared_ptr<TCertEntry>> signers;
      TMimeOutcome failed;
      if (!VerifySignedData(cms.get(), content, out.get(), signers, failed.code, failed.text)) return failed;
      // A name and its certificate together: the reader pairs them by place.
      for (auto& signer : signers) {
        message.signerNames.push_back(NameText(X509_get_subject_name(signer->cert.get())));
        message.certs.push_back(std::move(signer));
      }
    } else {
      return Fail(kInvalidArgument, "The S/MIME layer is neither signed nor enveloped");
    }
    // The entity just read may be a view into opened, so opened is replaced only now, when nothing
    // in this turn reads the old text any more.
    opened = Drain(out.get());
    entity = opened;
  }
  // Text without any signed or enveloped layer arrives here too and succeeds with no signers, so a
  // caller must look at the signers to know whether anything was signed.
  ReadParts(ReadEntity(entity), message.parts);
  TMimeOutcome o;
  o.ok = true;
  return o;
}

}  // namespace psicore
