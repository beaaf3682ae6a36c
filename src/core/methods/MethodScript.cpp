/*
 * Hands the whole work list to one QuickJS job and, if the run leaves an error text, marks every
 * item with it.
 */
#include "core/methods/MethodScript.h"

#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/methods/MethodScriptQuickJS.h"

namespace vant {

void TBatchMethodScript::Apply(const TWorkList& items, bool /*testMode*/) {
  TBatchMethod_Script_QuickJS job(items, PreScript, Script, ApplyTo);
  job.RunScript();
  // The error is kept in the shared run state, not in the job, so it is read only after RunScript;
  // an empty text means success.
  const std::string& error = ScriptRunState().ScriptLastError;
  if (error.empty()) return;
  for (TRenInfo* item : items) {
    item->SetErrorCode(scInvalidScript);
    item->ErrorMessage = error;
  }
}

namespace {

// An empty stored script becomes the default one, while an empty prescript stays empty.
constexpr uint8_t kScriptTextFlags = kEmptyIsDefault | kLegacyLineBreaks;

constexpr TMethodOption kScriptOptions[] = {
    TextOption<&TBatchMethodScript::Script>("script", TBatchMethodScript::kDefaultScript, kScriptTextFlags),
    TextOption<&TBatchMethodScript::PreScript>("prescript", {}, kLegacyLineBreaks),
    ApplyToOption<&TBatchMethodScript::ApplyTo>(),
};

}  // namespace

constinit const TBatchMethodClass TBatchMethodScript::kClass = {
    "script", "TRenMethod_Script", "Script", NewMethod<TBatchMethodScript>, kScriptOptions};

}  // namespace vant
