#include "frontend/ui/paper_colour_page.h"

#include <string>
#include <vector>

#include "frontend/ui/options_ids.h"
#include "frontend/ui/options_texts.h"

namespace id = options_id;

namespace {

template <typename Texts>
std::vector<std::string> Items(const Texts& texts) {
  return {texts.begin(), texts.end()};
}

}  // namespace

PaperColourPage::PaperColourPage(OptionsPageView& view, CConverterSettings& settings,
                                 bool chinese)
    : view_(view), settings_(settings), chinese_(chinese) {}

void PaperColourPage::Load() {
  settings_.GetPaperSizeBy(paperSizeBy_);
  settings_.GetPaperSizeId(paperSizeId_);
  settings_.GetPaperSizeWidth(width_);
  settings_.GetPaperSizeHeight(height_);
  settings_.GetPaperSizeUnits(units_);
  settings_.GetPaperSizeMargin(margin_);
  settings_.GetOutputColor(outputColour_);
  settings_.GetOutputBackground(background_);
  settings_.GetQuality(quality_);
  settings_.GetOutputPdfFileOpt(fileOpt_);
  settings_.GetOutputPdfFileNameOpt(fileNameOpt_);

  view_.SetItems(id::kPaperList, Items(options_text::PaperNames(chinese_)));
  view_.SetSelection(id::kPaperList, paperSizeId_);
  view_.SetItems(id::kUnits, Items(options_text::kUnits));
  view_.SetSelection(id::kUnits, units_);
  if (!chinese_) EnableBySizeChoice();
  view_.SetItems(id::kOutputColour, Items(options_text::kColourModes));
  view_.SetSelection(id::kOutputColour, outputColour_);
  view_.SetDefaultColourText(id::kBackground, "");
  view_.WriteColour(id::kBackground, static_cast<uint32_t>(background_));
  for (const auto& [edit, value] : {std::pair{id::kWidth, width_}, std::pair{id::kHeight, height_},
                                    std::pair{id::kMargin, margin_}}) {
    if (!view_.WriteText(edit, std::to_string(static_cast<uint32_t>(value)))) {
      ExchangeFailed(view_, edit);
      return;
    }
  }
  WriteRadioGroup(view_, id::kPaperSizeByGroup, paperSizeBy_);
  WriteRadioGroup(view_, id::kQualityGroup, quality_);
  WriteRadioGroup(view_, id::kFileGroupingGroup, fileOpt_);
  WriteRadioGroup(view_, id::kOverwriteGroup, fileNameOpt_);
}

void PaperColourPage::EnableBySizeChoice() {
  view_.SetEnabled(id::kPaperList, paperSizeBy_ == 0);
  for (const int control : {id::kWidth, id::kHeight, id::kUnits})
    view_.SetEnabled(control, paperSizeBy_ == 1);
}

void PaperColourPage::OnCommand(int control) {
  if (chinese_ || (control != id::kStandardSize && control != id::kCustomSize)) return;
  paperSizeBy_ = ReadRadioGroup(view_, id::kPaperSizeByGroup);
  EnableBySizeChoice();
}

// Reads width, height and margin in order; the first invalid one becomes 0 and ends the
// reading. True when all three were numbers.
bool PaperColourPage::ReadSizeFields() {
  for (const auto& [edit, value] : {std::pair{id::kWidth, &width_},
                                    std::pair{id::kHeight, &height_},
                                    std::pair{id::kMargin, &margin_}}) {
    std::string text;
    const std::optional<uint32_t> number =
        view_.ReadText(edit, text) ? ParseUnsigned(text) : std::nullopt;
    if (!number) {
      *value = 0;
      ExchangeFailed(view_, edit);
      return false;
    }
    *value = static_cast<int32_t>(*number);
  }
  return true;
}

void PaperColourPage::Save() {
  if (ReadSizeFields()) {
    paperSizeBy_ = ReadRadioGroup(view_, id::kPaperSizeByGroup);
    quality_ = ReadRadioGroup(view_, id::kQualityGroup);
    fileOpt_ = ReadRadioGroup(view_, id::kFileGroupingGroup);
    fileNameOpt_ = ReadRadioGroup(view_, id::kOverwriteGroup);
  }
  settings_.SetPaperSizeBy(paperSizeBy_);
  settings_.SetPaperSizeId(view_.Selection(id::kPaperList));
  settings_.SetPaperSizeWidth(width_);
  settings_.SetPaperSizeHeight(height_);
  settings_.SetPaperSizeUnits(view_.Selection(id::kUnits));
  settings_.SetPaperSizeMargin(margin_);
  settings_.SetOutputColor(view_.Selection(id::kOutputColour));
  settings_.SetOutputBackground(static_cast<int32_t>(view_.ReadColour(id::kBackground)));
  settings_.SetQuality(quality_);
  settings_.SetOutputPdfFileOpt(fileOpt_);
  settings_.SetOutputPdfFileNameOpt(fileNameOpt_);
}
