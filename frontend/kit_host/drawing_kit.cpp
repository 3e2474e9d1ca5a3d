#include "frontend/kit_host/drawing_kit.h"

#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/convert/kit_resave.h"
#include "frontend/convert/stop_signals.h"
#include "frontend/kit_host/kept_font_files.h"
#include "kit/host/ex_host_app_services.h"
#include "kit/host/kit_entry_points.h"
#include "kit/rx/code_page.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/file_path.h"
#include "kit/rx/rx_messages.h"

namespace {

std::string Utf8(const QvString& text) { return qvPathToUtf8(text); }

QvString KitPath(const std::filesystem::path& path) { return qvPathFromUtf8(path.string()); }

// The kit's file type of a copy of kind (writeReplacing's: 0 DWG, 1 text DXF, 2 binary DXF).
int KitFileType(KitOutputKind kind) {
  switch (kind) {
    case KitOutputKind::Dxf: return 1;
    case KitOutputKind::Dxb: return 2;
    case KitOutputKind::Dwg: break;
  }
  return 0;
}

// The lock of the answers the kit keeps with the converter's font catalog.
std::mutex& CatalogAnswersLock() {
  static std::mutex lock;
  return lock;
}

// The answers of the kit's font folder searches, kept with the converter's font catalog and
// holding by the catalog's font folders.
class CatalogFontFiles : public FontAnswerStore {
 public:
  std::optional<std::string> KeptAnswer(const std::string& key) override {
    std::lock_guard<std::mutex> guard(CatalogAnswersLock());
    return KeptFontAnswer(key);
  }
  void KeepAnswer(const std::string& key, const std::string& answer) override {
    std::lock_guard<std::mutex> guard(CatalogAnswersLock());
    KeepFontAnswer(key, answer);
  }
  std::optional<std::vector<std::string>> WatchedFolders() override { return KeptFontFolders(); }
};

// The kit's warnings, kept until the converter takes them. Each step of the kit's meter (an
// object read, prepared or written) hears the converter's stop: a stop ends the re-save with
// "User break". The font folders come from the converter's font catalog.
class ConverterKitServices : public QvKitServices {
 public:
  void warnText(const QvString& text) override { warnings.push_back(qvWarningLine(text)); }
  void stepMeter() override {
    QvKitServices::stepMeter();
    if (StopRequested().load()) throw QvError(eQvUserBreak);
  }
  // fontconfig's font folders, from the font catalog the converter keeps between runs (the
  // kit's own reading of fontconfig when it keeps none); read once, the entries the walk
  // lists kept for the font searches in them.
  std::vector<QvString> systemFontFolders() override {
    std::lock_guard<std::mutex> guard(fontsLock_);
    if (!fontFolders_) {
      const std::optional<std::vector<std::string>> kept = KeptFontFolders();
      fontFolders_ =
          kept ? qvFolderTrees(*kept, &folderListings()) : QvKitServices::systemFontFolders();
    }
    return *fontFolders_;
  }
  // The search of those folders, answered from the catalog while it holds (a caller asking
  // about unreadable files gets the search itself).
  QvString findSystemFontFile(const QvString& file, bool* unreadable) override {
    if (unreadable != nullptr) return QvKitServices::findSystemFontFile(file, unreadable);
    CatalogFontFiles store;
    return FindSystemFontFileKept(*this, file, store);
  }
  std::vector<std::string> warnings;

 private:
  std::mutex fontsLock_;
  std::optional<std::vector<QvString>> fontFolders_;
};

// The kit's face matches, kept with the converter's font catalog between runs.
class CatalogFaceMatches : public QvFaceMatchKeeper {
 public:
  std::optional<std::string> keptAnswer(const std::string& key) override {
    std::lock_guard<std::mutex> guard(CatalogAnswersLock());
    return KeptFontAnswer(kKeyHead + key);
  }
  void keepAnswer(const std::string& key, const std::string& answer) override {
    std::lock_guard<std::mutex> guard(CatalogAnswersLock());
    KeepFontAnswer(kKeyHead + key, answer);
  }

 private:
  static constexpr const char* kKeyHead = "kit ";  // the catalog's other users keep theirs apart
};

class DrawingKit : public KitOperations {
 public:
  ~DrawingKit() override { qvSetFaceMatchKeeper(nullptr); }  // a kit left without Stop
  bool Start(std::string& reason) override {
    try {
      QvKitServicesPtr services = qvNewKitServicesOf<ConverterKitServices>();
      services_ = static_cast<ConverterKitServices*>(services.get());
      session_.start(services);
      qvSetFaceMatchKeeper(&faceMatches_);
      return true;
    } catch (const QvError& error) {
      reason = Utf8(error.description());
      return false;
    }
  }

  void Stop() override {
    services_ = nullptr;
    qvSetFaceMatchKeeper(nullptr);
    try {
      session_.stop();
    } catch (const QvError& error) {
      throw KitError(Utf8(error.description()));
    }
  }

  void ReadAuditWrite(const std::filesystem::path& input, const std::filesystem::path& output,
                      KitOutputKind kind, int32_t version) override {
    if (services_ != nullptr) services_->warnings.clear();  // an earlier attempt's
    // A write that fails to reach the file is the system's fault (the folder, the disk) unless
    // the check refused the copy, which the drawing's damage makes.
    bool refused = false, writing = false;
    const QvReplacingOutput::Check check = [&](const std::string& path) {
      std::string refusal = check_ ? check_(path) : std::string();
      refused = !refusal.empty();
      return refusal;
    };
    try {
      // The copy is the converter's own, read at once and removed: no flush to disk. A DXF
      // input's copy is a text DXF, a DXB's a binary DXF, any other's a DWG.
      session_.readAuditWrite(KitPath(input), KitPath(output), version, check, &writing,
                              QvOutputUse::kPrivateCopy, KitFileType(kind));
    } catch (const QvError_FileException& error) {
      if (writing && !refused && error.code() != eQvUserBreak) throw KitOutputError(Utf8(error.description()));
      throw KitError(Utf8(error.description()));
    } catch (const QvError& error) {
      throw KitError(Utf8(error.description()));
    }
  }

  void SetCopyCheck(KitCopyCheck check) override { check_ = std::move(check); }

  std::vector<std::string> TakeWarnings() override {
    if (services_ == nullptr) return {};
    return std::exchange(services_->warnings, {});
  }

 private:
  QvKitHostSession session_;
  ConverterKitServices* services_ = nullptr;  // held by session_ while it is started
  CatalogFaceMatches faceMatches_;  // the process's keeper while the kit is started
  KitCopyCheck check_;
};

}  // namespace

std::unique_ptr<KitOperations> MakeDrawingKit() { return std::make_unique<DrawingKit>(); }
