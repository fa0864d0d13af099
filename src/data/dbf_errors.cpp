#include "data/dbf_errors.h"

#include "data/errors.h"

namespace tarvel::dbf {

void RaiseEngineError(EngineCode code, const std::string& text, const std::string& fileName)
{
    EDBEngineError error({code}, ComposeEngineMessage({text, "File: " + fileName}));
    error.SetFileConcerned(fileName);
    throw error;
}

}  // namespace tarvel::dbf
