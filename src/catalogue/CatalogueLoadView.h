#pragma once

// What the catalogue browser shows while the catalogue loads: its loading
// frame and its progress bar.
class CatalogueLoadView
{
public:
    virtual ~CatalogueLoadView() = default;
    virtual void setLoadingFrameVisible(bool visible) = 0; // Frame4
    virtual void setProgress(int percent) = 0; // PB
};
