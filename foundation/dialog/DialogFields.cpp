/*
 * Settles and stores the template's module before a dialog runs, refusing template ID 0.
 */
#include "foundation/dialog/DialogFields.h"
#include "foundation/AppContext.h"

bool CDialogFields::ResolveTemplateModule() {
    if (m_nTemplateId == 0) return false;
    if (!m_hTemplateModule) m_hTemplateModule = GetResourceInstance();
    return m_hTemplateModule != nullptr;
}
