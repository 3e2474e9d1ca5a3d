// The options dialog's first page (" Output Sizes and Colors", dialog 220): paper size, custom
// size and units, margin, colour mode, background colour, quality, file grouping and
// overwriting.
#pragma once

#include <cstdint>

#include "frontend/settings/converter_settings.h"
#include "frontend/ui/options_page.h"

class PaperColourPage : public OptionsPage {
 public:
  // chinese: the rules of Chinese-language systems (68 paper names, no enabling rules).
  PaperColourPage(OptionsPageView& view, CConverterSettings& settings, bool chinese);

  // Reads the eleven values from the store and shows them.
  void Load() override;
  // Width, height and margin are read in that order; the first that is no unsigned number is
  // stored as 0 after a beep and focus move, and the later fields and the four radio groups
  // then keep their loaded values (the standard/custom choice its last click). Every value is
  // stored; a paper or list without selection stores -1.
  void Save() override;
  // The standard/custom radio buttons: enables the paper list or the custom fields.
  void OnCommand(int id) override;

 private:
  void EnableBySizeChoice();
  bool ReadSizeFields();

  OptionsPageView& view_;
  CConverterSettings& settings_;
  bool chinese_;
  int32_t paperSizeBy_ = 0, paperSizeId_ = 0, width_ = 0, height_ = 0, units_ = 0, margin_ = 0;
  int32_t outputColour_ = 0, background_ = 0, quality_ = 0, fileOpt_ = 0, fileNameOpt_ = 0;
};
