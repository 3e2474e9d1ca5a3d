#include "frontend/kit_host/drawing_kit.h"

#include "kit/host/kit_entry_points.h"
#include "kit/rx/code_page.h"
#include "kit/rx/file_path.h"

namespace {

std::string Utf8(const QvString& text) { return qvPathToUtf8(text); }

QvString KitPath(const std::filesystem::path& path) { return qvPathFromUtf8(path.string()); }

class DrawingKit : public KitOperations {
 public:
  bool Start(std::string& reason) override {
    try {
      session_.start();
      return true;
    } catch (const QvError& error) {
      reason = Utf8(error.description());
      return false;
    }
  }

  void Stop() override {
    try {
      session_.stop();
    } catch (const QvError& error) {
      throw KitError(Utf8(error.description()));
    }
  }

  void ReadAuditWrite(const std::filesystem::path& input, const std::filesystem::path& output,
                      KitOutputKind, int32_t version) override {
    try {
      session_.readAuditWrite(KitPath(input), KitPath(output), version);
    } catch (const QvError& error) {
      throw KitError(Utf8(error.description()));
    }
  }

 private:
  QvKitHostSession session_;
};

}  // namespace

std::unique_ptr<KitOperations> MakeDrawingKit() { return std::make_unique<DrawingKit>(); }
