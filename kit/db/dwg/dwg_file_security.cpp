/*
 * Reads and writes the section that holds a drawing's encryption settings and a known 16-byte
 * block in encrypted form. A password is tested by decrypting that block and comparing the result,
 * so the section itself carries no password. Reading fills data_, obtains the service and then
 * tries passwords through testPassword, which prepares the service from data_ each time; after
 * success both stand ready for the password that matched. Writing expects a service already
 * obtained and prepared, as it does neither itself.
 */
#include "kit/db/dwg/dwg_file_security.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/runtime.h"
#include "kit/db/dwg/dwg_messages.h"

QV_RX_DEFINE_MEMBERS(QvCrypt, QvRxObject, nullptr)

namespace {

constexpr std::uint32_t kSectionMark = 0xABCDABCD;
constexpr std::uint32_t kHeadValue = 12;
constexpr auto kWrongPasswordDelay = std::chrono::milliseconds(2000);

std::uint32_t readLong(QvStreamBuf& in) {
  std::uint8_t b[4];
  in.getBytes(b, 4);
  return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
         std::uint32_t(b[3]) << 24;
}

void writeLong(QvStreamBuf& out, std::uint32_t value) {
  const std::uint8_t b[4] = {std::uint8_t(value), std::uint8_t(value >> 8),
                             std::uint8_t(value >> 16), std::uint8_t(value >> 24)};
  out.putBytes(b, 4);
}

// count bytes of in, which must hold them (46 otherwise).
std::vector<std::uint8_t> readBlock(QvStreamBuf& in, std::uint32_t count) {
  // Clamping the position keeps the subtraction from wrapping below zero, and testing before the
  // vector is made keeps a damaged count from asking for a huge allocation. With length 100 and
  // position 90, a count of 11 throws.
  if (count > in.length() - std::min(in.position(), in.length())) throw QvError(eQvUnexpectedEof);
  std::vector<std::uint8_t> bytes(count);
  if (count != 0) in.getBytes(bytes.data(), count);
  return bytes;
}

}  // namespace

const std::array<std::uint8_t, 16>& QvDwgFileSecurity::testBlock() {
  static const std::array<std::uint8_t, 16> block = {'M', 'i', 'r', 'e', 'v', 'a', 'l', ' ',
                                                     'p', 'a', 's', 's', 'w', 'o', 'r', 'd'};
  return block;
}

void QvDwgFileSecurity::obtainCrypt() {
  QvRxDictionaryPtr services = qvServiceDictionary();
  QvRxObjectPtr entry = services ? services->itemByName(u"QvCrypt") : QvRxObjectPtr();
  const auto* descriptor = dynamic_cast<const QvRxClass*>(entry.get());
  if (descriptor == nullptr) throw QvError(eQvHostCannotDecrypt);
  QvRxObject* made = descriptor->createInstance();
  if (made == nullptr) throw QvError(eQvDwgFileEncrypted);
  // held owns the new object before its class is tested, so the throw below releases an object of
  // another class.
  QvRxObjectPtr held = QvRxObjectPtr::adopt(made);
  auto* service = dynamic_cast<QvCrypt*>(made);
  if (service == nullptr) throw QvError(eQvNotThatKindOfClass);
  crypt_ = QvSmartPtr<QvCrypt>(service);
}

bool QvDwgFileSecurity::testPassword(const std::vector<std::uint8_t>& encrypted) {
  // The length must match first, because the comparison below reads as many bytes of the test
  // block as the copy holds.
  if (crypt_.isNull() || encrypted.size() != testBlock().size()) return false;
  // A refused initialize counts as a password that does not fit and the search goes on, while a
  // failed decryptData throws and ends it.
  if (!crypt_->initialize(data_)) return false;
  // Decryption works in place; the copy leaves the caller's block intact for the next password.
  std::vector<std::uint8_t> copy = encrypted;
  if (!crypt_->decryptData(copy.data(), std::uint32_t(copy.size())))
    throw QvError(eQvHostCannotDecrypt);
  return std::equal(copy.begin(), copy.end(), testBlock().begin());
}

void QvDwgFileSecurity::readSecuritySection(QvStreamBuf& section, QvDbDatabase* database) {
  // These three longs are passed over unchecked; writeSecuritySection puts its head value, 0 and
  // the section mark there.
  for (int i = 0; i < 3; ++i) readLong(section);
  data_.providerType = readLong(section);
  const std::vector<std::uint8_t> name = readBlock(section, readLong(section));
  QvString provider;
  // The count is in bytes, two to a character with the low one first. The bound drops an odd last
  // byte: 5 bytes give 2 characters.
  for (std::size_t i = 0; i + 1 < name.size(); i += 2)
    provider.appendChar(char16_t(name[i] | name[i + 1] << 8));
  data_.providerName = provider;
  data_.algorithmId = readLong(section);
  data_.keyLength = readLong(section);
  const std::vector<std::uint8_t> block = readBlock(section, readLong(section));
  // Must come before the first test, since testPassword answers false for every password while
  // there is no service.
  obtainCrypt();
  if (!data_.password.isEmpty()) {
    if (!testPassword(block)) {
      std::this_thread::sleep_for(kWrongPasswordDelay);
      throw QvError(eQvPasswordIncorrect);
    }
  } else {
    QvDbHostAppServices* host = database != nullptr ? database->appServices() : nullptr;
    if (host == nullptr) throw QvError(eQvDwgFileEncrypted);
    QvSmartPtr<QvPasswordCache> cache = host->passwordCache();
    bool found = false;
    // The loop stops at the first match, leaving that password in data_.
    for (auto it = cache->newIterator(); !found && !it.done(); it.next()) {
      data_.password = it.password();
      found = testPassword(block);
    }
    // Ends with a matching password or with the host's refusal. Only a password that passed the
    // test enters the cache.
    while (!found) {
      QvString offered;
      if (!host->requestPassword(database->databaseImpl()->fileName, 0, offered))
        throw QvError(eQvDwgFileEncrypted);
      data_.password = offered;
      found = testPassword(block);
      if (found) cache->add(offered);
    }
  }
  // Reached only once a password has matched, so the database never receives data from a failed
  // search.
  if (database != nullptr) database->databaseImpl()->fileValues.security = data_;
}

void QvDwgFileSecurity::writeSecuritySection(QvStreamBuf& section) {
  for (std::uint32_t value : {kHeadValue, 0u, kSectionMark, data_.providerType}) writeLong(section, value);
  const QvString& name = data_.providerName;
  writeLong(section, std::uint32_t(name.length()) * 2);
  for (int i = 0; i < name.length(); ++i) {
    const char16_t c = name.charAt(i);
    const std::uint8_t b[2] = {std::uint8_t(c), std::uint8_t(c >> 8)};
    section.putBytes(b, 2);
  }
  writeLong(section, data_.algorithmId);
  writeLong(section, data_.keyLength);
  // A copy, because encryptData overwrites its buffer and the test block is shared by all
  // instances.
  std::array<std::uint8_t, 16> block = testBlock();
  writeLong(section, std::uint32_t(block.size()));
  if (crypt_.isNull() || !crypt_->encryptData(block.data(), std::uint32_t(block.size())))
    throw QvError(eQvHostCannotDecrypt);
  section.putBytes(block.data(), std::uint32_t(block.size()));
}
