/*
 * Declares the billing providers that other code reads from a container, from the data source up
 * to the controller the premium page is given.
 */
#pragma once

#include "core/di/provider_container.h"
#include "features/store/billing/data/datasources/billing_remote_data_source.h"
#include "features/store/billing/domain/repositories/billing_repository.h"
#include "features/store/billing/domain/usecases/billing_usecases.h"

namespace tavrune {

// A forward declaration is enough for the extern below; code that uses the controller's members
// includes its own header.
class BillingController;

extern const Provider<BillingRemoteDataSource> billingRemoteDataSourceProvider;
extern const Provider<BillingRepository> billingRepositoryProvider;
extern const Provider<GetPricing> getPricingUseCaseProvider;
extern const Provider<GetRefundEligibility> getRefundEligibilityUseCaseProvider;
extern const Provider<Checkout> checkoutUseCaseProvider;
extern const Provider<Refund> refundUseCaseProvider;
extern const Provider<OpenBillingPortal> openBillingPortalUseCaseProvider;
extern const Provider<BillingController> billingControllerProvider;

}  // namespace tavrune
